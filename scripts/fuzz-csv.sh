#!/usr/bin/env bash
# Fuzzes the batch's CSV reader with libFuzzer for a short while (FUZZ_SECONDS, 20 by
# default) from a fixed seed (FUZZ_SEED, 1 by default), so that a run of the tests is
# repeatable; give another seed to search further. The target reads every input in
# blocks of the normal size and in blocks of 1 to 17 bytes and requires the same records.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
# Builds in build-fuzz; exits non-zero when the fuzzer finds a failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${FUZZ_SECONDS:-20}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUADRIX_FUZZ=ON -DQUADRIX_CORE_ONLY=ON -DQUADRIX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target csv_fuzz >/dev/null

# Seeds: the dialects the batch meets, each behind the byte that picks the tiny block
# size (and, with its high bit, a forced semicolon).
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
seed() {  # seed NAME SELECTOR TEXT
    printf "\\x$2%b" "$3" >"$corpus/$1"
}
seed comma 02 'codice_fiscale,id\nRSSMRA80A01H501U,1\n"RSS,MRA",2\n'
seed semicolon-crlf 84 '\xef\xbb\xbf"cognome";nome\r\n"D\xe2\x80\x99AMICO";"A\r\nB"\r\n'
seed lone-cr 05 'a\tb\r1\t"2""3"\r4'
seed open-quote 10 'a,b\n1,"2\n3,4'
seed stray-quote 00 'a,b\n1"2,3"\n"x"y,z\n'

mkdir -p "$build/fuzz-artifacts"
"$build/tests/csv_fuzz" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/" "$corpus" 2>"$build/fuzz-csv.log" || {
    tail -n 40 "$build/fuzz-csv.log" >&2
    echo "fuzz-csv: the fuzzer found a failure (see $build/fuzz-artifacts)" >&2
    exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-csv.log" || true
echo "fuzz-csv: no failure in ${seconds}s"

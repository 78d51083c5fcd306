# SPDX-License-Identifier: EUPL-1.2
# Sourced by the fuzzing scripts. fuzz_prepara TARGET builds a libFuzzer target of the
# tests in build-fuzz (the fuzz preset: clang, core only, through ccache) and makes an
# empty corpus folder, $corpus, removed on exit; fuzz_esegui NAME TARGET MAX_LEN then
# runs the target over it for FUZZ_SECONDS (20 by default) from FUZZ_SEED (1 by
# default), so that a run of the tests is repeatable; another seed searches further. Its log is build-fuzz/NAME.log; a
# failure leaves its input in build-fuzz/fuzz-artifacts and ends the script with 1.
build=build-fuzz
seconds=${FUZZ_SECONDS:-20}

fuzz_prepara() {
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j"$(nproc)" --target "$1" >/dev/null
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
}

fuzz_esegui() {
    local name=$1 target=$2 max_len=$3
    mkdir -p "$build/fuzz-artifacts"
    "$build/tests/$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" \
        -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/" \
        "$corpus" 2>"$build/$name.log" || {
        tail -n 40 "$build/$name.log" >&2
        echo "$name: the fuzzer found a failure (see $build/fuzz-artifacts)" >&2
        exit 1
    }
    grep -E '^stat::number_of_executed_units|^Done' "$build/$name.log" || true
    echo "$name: no failure in ${seconds}s"
}

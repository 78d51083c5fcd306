#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Fuzzes the batch's CSV reader with libFuzzer for a short while (FUZZ_SECONDS, 20 by
# default) from a fixed seed (FUZZ_SEED, 1 by default), so that a run of the tests is
# repeatable; give another seed to search further. The target reads every input in
# blocks of the normal size and in blocks of 1 to 17 bytes and requires the same records.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
# Builds in build-fuzz; exits non-zero when the fuzzer finds a failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

. scripts/fuzz-comune.sh
fuzz_prepara csv_fuzz

# Seeds: the dialects the batch meets, each behind the byte that picks the tiny block
# size (and, with its high bit, a forced semicolon).
seed() {  # seed NAME SELECTOR TEXT
    printf "\\x$2%b" "$3" >"$corpus/$1"
}
seed comma 02 'codice_fiscale,id\nRSSMRA80A01H501U,1\n"RSS,MRA",2\n'
seed semicolon-crlf 84 '\xef\xbb\xbf"cognome";nome\r\n"D\xe2\x80\x99AMICO";"A\r\nB"\r\n'
seed lone-cr 05 'a\tb\r1\t"2""3"\r4'
seed open-quote 10 'a,b\n1,"2\n3,4'
seed stray-quote 00 'a,b\n1"2,3"\n"x"y,z\n'
seed title 03 'Elenco 2026\r\n\r\n"Note; nessuna"\r\ncognome\tcf\r\nA\tB\r\n'

fuzz_esegui fuzz-csv csv_fuzz 4096

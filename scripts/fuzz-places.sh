#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Fuzzes the place-file loaders (places, aggregations, validity, aliases) and the reader of
# their manifest with libFuzzer for
# a short while (FUZZ_SECONDS, 20 by default) from a fixed seed (FUZZ_SEED, 1 by
# default), so that a run of the tests is repeatable; give another seed to search
# further. Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
# Builds in build-fuzz; exits non-zero when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

. scripts/fuzz-comune.sh
fuzz_prepara places_fuzz

# Seeds: slices of the real files, each behind the byte that picks its loader
# (0 places, 1 aggregations, 2 validity, 3 manifest, 4 aliases), so the fuzzer starts from
# well-formed records.
seed() {  # seed NAME SELECTOR FILE BYTES
    { printf "\\x$2"; head -c "$4" "data/$3"; } >"$corpus/$1"
}
seed places-3 00 WxDllclt0.xde 170            # 3 records and one without terminator
seed places-block 00 WxDllclt0.xde 4301       # a full block and a stray byte (refused)
seed places-201 00 WxDllclt0.xde 8643         # two blocks and one record
seed aggregations-3 01 WxDllslap.xde 249
seed aggregations-block 01 WxDllslap.xde 8383
seed validity-3 02 WxDllclt2.xde 42                # 3 records and one without terminator
seed validity-block 02 WxDllclt2.xde 1101          # a full block and a stray byte (refused)
seed manifest 03 WxDllsum.txt 4096
seed aliases-3 04 WxDllclt3.xde 238                # 3 records and one without terminator
seed aliases-block 04 WxDllclt3.xde 6001           # a full block and a stray byte (refused)
# Written places: the selector 05 and a text.
for scritto in "FORLI'" "S. GIOVANNI ROTONDO" "BOLZANO/BOZEN" "ST. MARTIN (BZ)" "SS.COSMA"; do
    printf '\005%s' "$scritto" >"$corpus/scritto-${scritto//[^A-Z]/}"
done
# Inputs that once made the target fail stay in the corpus.
cp tests/places/fuzz-regressioni/* "$corpus"/

fuzz_esegui fuzz-places places_fuzz 20000

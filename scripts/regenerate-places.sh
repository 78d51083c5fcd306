#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Rebuilds data/WxDllclt0.xde, data/WxDllslap.xde, data/WxDllclt1.xde, data/WxDllclt2.xde
# and data/WxDllclt3.xde from the source lists (places.csv, aggregations.csv, validity.csv,
# aliases.csv), and their manifest data/WxDllsum.txt. The lists are not part of the
# repository: by default they are read from ../shared/placedata; another folder can be given
# as the first argument.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

csv=${1:-../shared/placedata}
for lista in places.csv aggregations.csv validity.csv aliases.csv; do
    [[ -f "$csv/$lista" ]] || {
        echo "regenerate-places: no $lista in $csv" >&2
        exit 1
    }
done

build=build-placewriter
cmake -S . -B "$build" -DQUADRIX_CORE_ONLY=ON -DQUADRIX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target quadrix-placewriter >/dev/null
"$build/bin/quadrix-placewriter" "$csv" data
git status --short -- data

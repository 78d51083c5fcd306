#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Fails when a source includes a header of a folder its layer may not use: the arrows of
# the README's "Architecture" run only downwards. Each line below is a folder and the
# folders its sources may include besides its own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A ammessi=(
    [base]=""
    [engine]="base"
    [places]="base engine"
    [fogli]="base"
    [elenchi]="base engine places fogli"
    [platform]="base"
    [ui]="base engine places fogli elenchi platform quadrix"
    [app]="base engine places platform ui"
    [cli]="base engine places fogli elenchi"
    [tools]="base engine fogli"
)
# tools/ builds the place files before they exist: of places/ it takes the record format
# alone.
formato_luoghi='places/(Formato|Manifesto|Record)\.h'

errori=()
for cartella in "${!ammessi[@]}"; do
    mapfile -t sorgenti < <(git ls-files -- "$cartella/*.h" "$cartella/*.cpp")
    for f in "${sorgenti[@]}"; do
        while IFS= read -r riga; do
            incluso=${riga#*\"}
            incluso=${incluso%%\"*}
            [[ $incluso == */* ]] || continue
            altra=${incluso%%/*}
            [[ $altra == "$cartella" ]] && continue
            [[ " ${ammessi[$cartella]} " == *" $altra "* ]] && continue
            [[ $cartella == tools && $incluso =~ ^$formato_luoghi$ ]] && continue
            errori+=("$f includes $incluso")
        done < <(grep -E '^#include "' "$f" || true)
    done
done
if ((${#errori[@]})); then
    echo "check-layers: an include against the layers (README, Architecture):" >&2
    printf '  %s\n' "${errori[@]}" >&2
    exit 1
fi

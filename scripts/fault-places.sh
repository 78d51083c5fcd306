#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Damages copies of the place files as an outside check did, and runs the companion on
# each: 60 random one-byte changes per file (from a fixed seed, FAULT_SEED, 14 by default),
# then the place file cut by 3 bytes, the aggregation file one record short, an empty
# validity file and the alias file cut by 3 bytes. Each must be refused (exit status 1, the file named on standard error)
# or give the same answers as the whole files. Uses build/bin/quadrix-cf, or the program
# given as the first argument. Exits 1 at the first damage let through.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

programma=${1:-build/bin/quadrix-cf}
[[ -x "$programma" ]] || { echo "fault-places: no $programma (build quadrix-cf first)" >&2; exit 1; }
file=(WxDllclt0.xde WxDllslap.xde WxDllclt1.xde WxDllclt2.xde WxDllclt3.xde)

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
# The companion reads the data/ folder beside its own executable.
cp "$programma" "$cartella/quadrix-cf"
mkdir "$cartella/data"
cp "${file[@]/#/data/}" data/WxDllsum.txt "$cartella/data/"

risposte() {
    "$cartella/quadrix-cf" controlla RSSMRA80A01H501U
    "$cartella/quadrix-cf" controlla RSSMRA80A01Z221G
    "$cartella/quadrix-cf" luogo ROMA
    "$cartella/quadrix-cf" luogo ETROUBLES
}
attese=$(risposte 2>&1)

# prova NAME WHAT: the damaged copy of NAME is in place; refused naming it, or harmless.
prova() {
    local nome=$1 cosa=$2 errori stato=0
    errori=$("$cartella/quadrix-cf" controlla RSSMRA80A01H501U 2>&1 >/dev/null) || stato=$?
    if [[ $stato -eq 1 && $errori == *"$nome"* ]]; then
        rifiutati=$((rifiutati + 1))
    elif [[ $(risposte 2>&1) == "$attese" ]]; then
        innocui=$((innocui + 1))
    else
        echo "fault-places: $nome, $cosa: not refused, and the answers differ (exit $stato)" >&2
        exit 1
    fi
}

rifiutati=0 innocui=0
RANDOM=${FAULT_SEED:-14}
for nome in "${file[@]}"; do
    copia=$cartella/data/$nome
    dimensione=$(stat -c %s "data/$nome")
    for _ in $(seq 60); do
        posizione=$(((RANDOM * 32768 + RANDOM) % dimensione))
        vecchio=$(od -An -tu1 -j "$posizione" -N1 "data/$nome" | tr -d ' ')
        nuovo=$(((vecchio + 1 + RANDOM % 255) % 256))
        printf "\\x$(printf %02x "$nuovo")" | dd of="$copia" bs=1 seek="$posizione" conv=notrunc status=none
        prova "$nome" "byte $posizione $vecchio -> $nuovo"
        cp "data/$nome" "$copia"
    done
done

head -c -3 data/WxDllclt0.xde >"$cartella/data/WxDllclt0.xde"
prova WxDllclt0.xde "cut by 3 bytes"
cp data/WxDllclt0.xde "$cartella/data/"
head -c -83 data/WxDllslap.xde >"$cartella/data/WxDllslap.xde"
prova WxDllslap.xde "one record short"
cp data/WxDllslap.xde "$cartella/data/"
: >"$cartella/data/WxDllclt2.xde"
prova WxDllclt2.xde "empty"
cp data/WxDllclt2.xde "$cartella/data/"
head -c -3 data/WxDllclt3.xde >"$cartella/data/WxDllclt3.xde"
prova WxDllclt3.xde "cut by 3 bytes"

echo "fault-places: $rifiutati damaged files refused, $innocui harmless, none accepted with other answers"

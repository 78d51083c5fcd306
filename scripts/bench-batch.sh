#!/usr/bin/env bash
# Times the companion's batches end to end (read CSV, compute or check with the place
# look-up, write CSV) on generated rows, one process on one core; best of three runs.
# Usage: scripts/bench-batch.sh [ROWS]   (default 1000000)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rows=${1:-1000000}
scripts/build.sh >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for kind in controlla calcola; do
    build/bin/quadrix-genera-csv "$kind" "$rows" >"$work/$kind.csv"
    best=
    for _ in 1 2 3; do
        start=$(date +%s%N)
        taskset -c 0 build/bin/quadrix-cf "$kind" --csv "$work/$kind.csv" >"$work/out.csv"
        end=$(date +%s%N)
        ns=$((end - start))
        if [[ -z "$best" || $ns -lt $best ]]; then best=$ns; fi
    done
    [[ $(wc -l <"$work/out.csv") -eq $((rows + 1)) ]] || { echo "wrong row count" >&2; exit 1; }
    awk -v k="$kind" -v n="$rows" -v ns="$best" \
        'BEGIN { printf "%-9s %d rows in %.3f s: %.2f million rows per second\n", k, n, ns / 1e9, n / (ns / 1e9) / 1e6 }'
done

#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Times the companion's batches end to end (read CSV, compute or check with the place
# look-up, write CSV) on generated rows from a file, best of three runs, side by side:
# -j 1 pinned to one core (taskset -c 0), and the default (one worker per core). Reports
# rows per second and the peak resident memory, and checks that both outputs are the
# same, byte for byte. calcola-senza-accenti is calcola with every place written by its
# key, without accents (to set beside calcola with the official names).
# Usage: scripts/bench-batch.sh [ROWS]   (default 1000000)
# With BUILD=DIR, times the programs of that build folder (configured already, e.g. with
# -DQUADRIX_CORE_ONLY=ON), building only them; by default the whole of build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rows=${1:-1000000}
if [[ -n "${BUILD:-}" ]]; then
    cmake --build "$BUILD" --target quadrix-cf quadrix-genera-csv >/dev/null
    bin=$BUILD/bin
else
    scripts/build.sh >/dev/null
    bin=build/bin
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"

for kind in controlla calcola calcola-senza-accenti; do
    "$bin"/quadrix-genera-csv "$kind" "$rows" >"$work/$kind.csv"
    for jobs in 1 default; do
        command=${kind%%-*}
        if [[ $jobs == 1 ]]; then run=(taskset -c 0 "$bin"/quadrix-cf "$command" --csv -j 1)
        else run=("$bin"/quadrix-cf "$command" --csv); fi
        best=
        peak=0
        for _ in 1 2 3; do
            # A new file each time: no run pays for dropping the last one's pages.
            rm -f "$work/out-$jobs.csv"
            start=$(date +%s%N)
            /usr/bin/time -o "$work/time" -f %M "${run[@]}" "$work/$kind.csv" >"$work/out-$jobs.csv"
            end=$(date +%s%N)
            ns=$((end - start))
            if [[ -z "$best" || $ns -lt $best ]]; then best=$ns; fi
            kb=$(tail -n 1 "$work/time")
            if ((kb > peak)); then peak=$kb; fi
        done
        [[ $(wc -l <"$work/out-$jobs.csv") -eq $((rows + 1)) ]] || { echo "wrong row count" >&2; exit 1; }
        awk -v k="$kind" -v j="$jobs" -v n="$rows" -v ns="$best" -v kb="$peak" \
            'BEGIN { printf "%-21s -j %-7s %d rows in %.3f s: %.2f million rows per second, peak %.1f MB\n", k, j, n, ns / 1e9, n / (ns / 1e9) / 1e6, kb / 1024 }'
    done
    cmp -s "$work/out-1.csv" "$work/out-default.csv" || { echo "$kind: -j 1 and the default differ" >&2; exit 1; }
done

#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Times the list window over a whole list in a workbook: ROWS made-up people with their
# codes (5% of them with a wrong check character) generated as CSV and written as XLSX
# by our own writer (quadrix-genera-foglio), opened through "Apri elenco..." by
# quadrix-bench-finestra on an X display: the time to the summary, the peak memory, each
# step of scrolling the full table with its repaint, and each filter. For comparison, the
# companion checks the same workbook to CSV (`quadrix-cf controlla --elenco lista.xlsx -o
# esito.csv`), the same work without a window.
#
# Each measure is the best of RUNS runs (default 3): the lowest time, or for scrolling the
# run with the lowest median; the peak memory is the highest of the runs. The window is
# its own size (760x480) unless SIZE=WIDTHxHEIGHT asks for another, e.g. SIZE=1900x1150
# for a full screen. With DISPLAY unset the script starts its own Xvfb (1920x1200) on a
# free display and stops it at the end; with DISPLAY set it uses that display.
#
# Too slow for ./test.sh: run it by hand on an idle machine, from the source tree:
#   scripts/bench-finestra.sh [ROWS]     (ROWS default 1048575, the most rows an XLSX
#                                         sheet holds)
# It builds quadrix-bench-finestra, quadrix-cf, quadrix-genera-csv and
# quadrix-genera-foglio (Release) in BUILD_DIR (default build) and nothing else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rows=${1:-1048575}
runs=${RUNS:-3}
build=${BUILD_DIR:-build}
size=${SIZE:-}
[[ $rows =~ ^[0-9]+$ && $rows -ge 1 && $rows -le 1048575 ]] || {
    echo "bench-finestra: ROWS must be 1 to 1048575 (the rows of an XLSX sheet)" >&2
    exit 2
}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "bench-finestra: RUNS must be a positive number" >&2; exit 2; }
[[ -z $size || $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || {
    echo "bench-finestra: SIZE must be WIDTHxHEIGHT, e.g. 1900x1150" >&2
    exit 2
}
[[ -x /usr/bin/time ]] || { echo "bench-finestra: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }
if [[ -z ${DISPLAY:-} ]]; then
    command -v Xvfb >/dev/null || { echo "bench-finestra: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUADRIX_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" \
    --target quadrix-bench-finestra quadrix-cf quadrix-genera-csv quadrix-genera-foglio >/dev/null
bin=$build/bin

work=$(mktemp -d)
xvfb=
fine() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap fine EXIT

if [[ -z ${DISPLAY:-} ]]; then
    # Xvfb picks a free display itself and writes its number to the descriptor given.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for ((i = 0; i < 100; ++i)); do
        [[ -s $work/display ]] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $work/display ]] || {
        echo "bench-finestra: Xvfb did not start:" >&2
        tail -n 5 "$work/xvfb.log" >&2
        exit 1
    }
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
fi
echo "$(nproc) cores; load average at start $(cut -d' ' -f1-3 /proc/loadavg); $rows rows; best of $runs; display $DISPLAY"

"$bin/quadrix-genera-csv" persone "$rows" >"$work/lista.csv"
"$bin/quadrix-genera-foglio" "$work/lista.csv" "$work/lista.xlsx"
printf 'lista.xlsx %.1f MB\n' "$(awk -v b="$(stat -c %s "$work/lista.xlsx")" 'BEGIN { print b / 1048576 }')"

# The companion over the same workbook, best of the runs.
best_ns=
for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    /usr/bin/time -o "$work/time" -f %M \
        "$bin/quadrix-cf" controlla --elenco "$work/lista.xlsx" -o "$work/esito.csv" >"$work/cf.out" 2>&1 || {
        echo "bench-finestra: quadrix-cf failed:" >&2
        tail -n 5 "$work/cf.out" >&2
        exit 1
    }
    end=$(date +%s%N)
    if [[ -z $best_ns || $((end - start)) -lt $best_ns ]]; then best_ns=$((end - start)); fi
done
awk -v ns="$best_ns" -v kb="$(tail -n 1 "$work/time")" \
    'BEGIN { printf "%-16s %8.3f s  quadrix-cf controlla --elenco lista.xlsx -o esito.csv, %.1f MB\n", "companion", ns / 1e9, kb / 1024 }'

# The window, RUNS times; each measure's best.
opzioni=(-platform xcb)
[[ -n $size ]] && opzioni+=(--finestra "$size")
for ((i = 0; i < runs; ++i)); do
    "$bin/quadrix-bench-finestra" "${opzioni[@]}" "$work/lista.xlsx" >"$work/finestra-$i.out" 2>"$work/finestra-$i.err" || {
        echo "bench-finestra: quadrix-bench-finestra failed:" >&2
        tail -n 5 "$work/finestra-$i.err" >&2
        exit 1
    }
done
# Lines "NAME VALUE ...": per NAME the line of the lowest VALUE, of the highest for the
# peak memory; lines whose value is no number are the same in every run.
awk '
    $2 ~ /^[0-9.]+$/ {
        if (!($1 in order)) { order[$1] = ++n; names[n] = $1 }
        if (!($1 in best) || ($1 == "peak-rss" ? $2 + 0 > best[$1] : $2 + 0 < best[$1])) {
            best[$1] = $2 + 0
            line[$1] = $0
        }
        next
    }
    !($1 in order) { order[$1] = ++n; names[n] = $1; line[$1] = $0 }
    END { for (i = 1; i <= n; ++i) print line[names[i]] }
' "$work"/finestra-*.out
[[ $(wc -l <"$work/esito.csv") -eq $((rows + 1)) ]] || { echo "bench-finestra: the companion wrote the wrong row count" >&2; exit 1; }
echo "load average at end $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Times the companion over a whole list in a workbook, end to end: ROWS made-up people
# with their codes (5% of them with a wrong check character) are generated once as CSV
# (cognome,nome,sesso,data_nascita with four-digit years,luogo,codice_fiscale), written
# as XLSX and ODS by our own writers (quadrix-genera-foglio: the birth dates as date
# cells), and checked with the correspondence of each code to its person by
# `quadrix-cf controlla --elenco IN -o OUT`, XLSX to XLSX, CSV to XLSX, ODS to ODS, XLSX
# to CSV and CSV to CSV. Each is the best of RUNS runs (default 3) in wall time, with
# the highest peak resident memory of the runs (/usr/bin/time). The CSV written from the
# XLSX list must be the same, byte for byte, as the one written from the CSV list.
#
# With --libreoffice, LibreOffice's own conversion of the same XLSX list to CSV
# (`soffice --headless --convert-to csv`, a private profile under a temporary HOME, made
# by a first conversion of a small file that is not timed; one timed run, at most
# LO_TIMEOUT seconds, default 900) is timed the same way, with the ratio of its time to
# XLSX to XLSX's. Then the list as LibreOffice saves it as XLSX (shared strings, dates
# as numbers in a date style) is checked to XLSX as well.
#
# Too slow for ./test.sh (a full sheet takes minutes): run it by hand on an idle
# machine, from the source tree:
#   scripts/bench-elenchi.sh [--libreoffice] [ROWS]     (ROWS default 1048575, the most
#                                                        rows an XLSX sheet holds)
# It builds quadrix-cf, quadrix-genera-csv and quadrix-genera-foglio (Release) in
# BUILD_DIR (default build) and nothing else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

libreoffice=0
if [[ ${1:-} == --libreoffice ]]; then
    libreoffice=1
    shift
fi
rows=${1:-1048575}
runs=${RUNS:-3}
build=${BUILD_DIR:-build}
[[ $rows =~ ^[0-9]+$ && $rows -ge 1 && $rows -le 1048575 ]] || {
    echo "bench-elenchi: ROWS must be 1 to 1048575 (the rows of an XLSX sheet)" >&2
    exit 2
}
[[ -x /usr/bin/time ]] || { echo "bench-elenchi: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }
if ((libreoffice)); then
    command -v soffice >/dev/null || {
        echo "bench-elenchi: soffice is missing (Debian package libreoffice-calc-nogui)" >&2
        exit 1
    }
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUADRIX_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quadrix-cf quadrix-genera-csv quadrix-genera-foglio >/dev/null
bin=$build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$(nproc) cores; load average at start $(cut -d' ' -f1-3 /proc/loadavg); $rows rows; best of $runs"

"$bin/quadrix-genera-csv" persone "$rows" >"$work/lista.csv"
"$bin/quadrix-genera-foglio" "$work/lista.csv" "$work/lista.xlsx"
"$bin/quadrix-genera-foglio" "$work/lista.csv" "$work/lista.ods"
for f in csv xlsx ods; do
    printf '  lista.%-4s %6.1f MB\n' "$f" "$(awk -v b="$(stat -c %s "$work/lista.$f")" 'BEGIN { print b / 1048576 }')"
done

# tempo NAME COMMAND...: the best wall time of `runs` runs of COMMAND, in nanoseconds,
# in best_ns, and the highest peak resident memory, in KiB, in peak_kb.
tempo() {
    local nome=$1
    shift
    best_ns=
    peak_kb=0
    for ((i = 0; i < runs; ++i)); do
        local start end kb
        start=$(date +%s%N)
        if ! /usr/bin/time -o "$work/time" -f %M "$@" >"$work/$nome.out" 2>&1; then
            echo "bench-elenchi: $nome failed:" >&2
            tail -n 5 "$work/$nome.out" >&2
            exit 1
        fi
        end=$(date +%s%N)
        if [[ -z $best_ns || $((end - start)) -lt $best_ns ]]; then best_ns=$((end - start)); fi
        kb=$(tail -n 1 "$work/time")
        if ((kb > peak_kb)); then peak_kb=$kb; fi
    done
}

riga() {  # WHAT NS KB
    awk -v w="$1" -v ns="$2" -v kb="$3" -v n="$rows" \
        'BEGIN { printf "%-44s %8.2f s %10.0f rows/s %8.1f MB\n", w, ns / 1e9, n / (ns / 1e9), kb / 1024 }'
}

printf '%-44s %10s %17s %11s\n' "controlla --elenco IN -o OUT" time speed "peak RSS"
declare -A secondi
for caso in xlsx:xlsx csv:xlsx ods:ods xlsx:csv csv:csv; do
    da=${caso%%:*}
    a=${caso##*:}
    uscita="$work/esito-$da.$a"
    tempo "$da-$a" "$bin/quadrix-cf" controlla --elenco "$work/lista.$da" -o "$uscita"
    [[ -s $uscita ]] || { echo "bench-elenchi: $da to $a wrote nothing" >&2; exit 1; }
    secondi[$caso]=$best_ns
    riga "${da^^} to ${a^^}" "$best_ns" "$peak_kb"
done
cmp -s "$work/esito-xlsx.csv" "$work/esito-csv.csv" || {
    echo "bench-elenchi: the CSV checked from the XLSX list differs from the one from the CSV list" >&2
    exit 1
}
[[ $(wc -l <"$work/esito-csv.csv") -eq $((rows + 1)) ]] || { echo "bench-elenchi: wrong row count" >&2; exit 1; }

if ((libreoffice)); then
    export HOME="$work/home"
    mkdir -p "$HOME" "$work/lo"
    profilo=(-env:UserInstallation=file://"$work/profilo")
    lo_timeout=${LO_TIMEOUT:-900}
    # The profile is made by a first conversion, not timed.
    head -n 2 "$work/lista.csv" >"$work/prima.csv"
    timeout 300 soffice "${profilo[@]}" --headless --convert-to xlsx --outdir "$work/lo" "$work/prima.csv" >/dev/null 2>&1 || true
    start=$(date +%s%N)
    timeout "$lo_timeout" /usr/bin/time -o "$work/time" -f %M \
        soffice "${profilo[@]}" --headless --convert-to csv --outdir "$work/lo" "$work/lista.xlsx" >"$work/lo.out" 2>&1 || {
        echo "bench-elenchi: soffice failed or took over $lo_timeout s:" >&2
        tail -n 5 "$work/lo.out" >&2
        exit 1
    }
    end=$(date +%s%N)
    [[ $(wc -l <"$work/lo/lista.csv") -eq $((rows + 1)) ]] || { echo "bench-elenchi: soffice's CSV has the wrong row count" >&2; exit 1; }
    riga "soffice --convert-to csv of the XLSX (once)" $((end - start)) "$(tail -n 1 "$work/time")"
    awk -v lo=$((end - start)) -v q="${secondi[xlsx:xlsx]}" \
        'BEGIN { printf "XLSX to XLSX takes %.2f of LibreOffice'"'"'s time: %.1f times as fast\n", q / lo, lo / q }'

    # The same list as LibreOffice saves it: shared strings, which the reader holds in
    # memory, and the birth dates as numbers in a date style. Checked to CSV, it must
    # give the same bytes as the CSV list.
    timeout "$lo_timeout" soffice "${profilo[@]}" --headless --infilter="CSV:44,34,76,1,1/2/2/2/3/2/4/4/5/2/6/2" \
        --convert-to xlsx --outdir "$work/lo-xlsx" "$work/lista.csv" >"$work/lo.out" 2>&1 || {
        echo "bench-elenchi: soffice could not save the list as XLSX:" >&2
        tail -n 5 "$work/lo.out" >&2
        exit 1
    }
    tempo lo-xlsx "$bin/quadrix-cf" controlla --elenco "$work/lo-xlsx/lista.xlsx" -o "$work/esito-lo.xlsx"
    riga "XLSX saved by LibreOffice to XLSX" "$best_ns" "$peak_kb"
    "$bin/quadrix-cf" controlla --elenco "$work/lo-xlsx/lista.xlsx" -o "$work/esito-lo.csv" >/dev/null
    cmp -s "$work/esito-lo.csv" "$work/esito-csv.csv" || {
        echo "bench-elenchi: the CSV checked from LibreOffice's XLSX differs from the one from the CSV list" >&2
        exit 1
    }
fi
echo "load average at end $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Reads the program's windows as a screen reader does: starts a virtual X display
# (Xvfb), a private D-Bus session bus, the accessibility bus of at-spi2-core with its
# registry (scripts/a11y-sessione.sh), and the program on that display, then runs
# tests/a11y/accessibilita.py, which drives the program by keyboard (xdotool) and
# checks what the accessibility tree (AT-SPI) exposes. Nothing of the machine's own
# display or buses is used; every process started here is ended on the way out,
# whatever happens.
# Installs nothing: the packages are in scripts/packages.txt. Works as root and
# without a display.
# Usage: scripts/a11y-test.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
if (($#)); then shift; fi
program=$build/bin/quadrix
nome=a11y-test
# shellcheck source=scripts/a11y-sessione.sh
source scripts/a11y-sessione.sh

[[ -x $program ]] || fail "$program not built"
avvia_sessione
avvia_programma
scrivi_elenco "$dir/elenco.csv"

# A list whose header lies on row 61, further down than it is looked for.
{
    printf 'Elenco 2026\n'
    for ((i = 0; i < 59; ++i)); do printf '\n'; done
    printf 'codice_fiscale\nRSSMRA80A01H501U\n'
} >"$dir/lontano.csv"

# The checks bound each wait to a few seconds; this bounds the whole run, at any load.
timeout -k 2 150 "$python" tests/a11y/accessibilita.py --pid "$program_pid" \
    --elenco "$dir/elenco.csv" --lontano "$dir/lontano.csv" "$@" ||
    fail "the accessibility checks failed (see above)"
alive "$program_pid" || fail "the program ended during the checks"
echo "a11y-test: passed in $(tempo_trascorso)"

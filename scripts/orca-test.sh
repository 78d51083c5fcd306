#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Listens to the real screen reader: starts the session of scripts/a11y-sessione.sh
# (Xvfb, a D-Bus session bus, the AT-SPI bus and registry), a window manager (openbox)
# so that focus moves as on a desktop, speech-dispatcher with its espeak-ng module and
# its sound sent to ALSA's null device, Orca, and the program; then
# tests/a11y/ascolto.py drives the program by keyboard (xdotool) and checks what Orca
# speaks, as Orca's debug file records it. Each of these has its own socket, settings
# and folders under a temporary folder; nothing of the machine's own display, buses,
# speech or Orca settings is used, and every process started here is ended on the way
# out, whatever happens. The whole run is bounded in time.
# Installs nothing: the packages are in scripts/packages.txt. Works as root and
# without a display or a sound card.
# Usage: scripts/orca-test.sh [build-dir] [--tutto]   (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
if (($#)); then shift; fi
program=$build/bin/quadrix
# One bound on the whole run, at any load: the script runs again under it.
if [[ -z ${ORCA_TEST_LIMITATO:-} ]]; then
    ORCA_TEST_LIMITATO=1 exec timeout -k 5 110 "$PWD/scripts/orca-test.sh" "$build" "$@"
fi
nome=orca-test
# shellcheck source=scripts/a11y-sessione.sh
source scripts/a11y-sessione.sh
log_sempre+=(orca speechd)
log_servizi+=(openbox)

[[ -x $program ]] || fail "$program not built"
for tool in openbox speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_espeak-ng; do
    command -v "$tool" >/dev/null ||
        fail "$tool missing (scripts/install-deps.sh installs it)"
done
"$python" -c 'import orca, speechd' 2>/dev/null ||
    fail "Orca or the speech-dispatcher bindings for Python are missing (orca, python3-speechd)"
avvia_sessione

# The window manager: it gives the focus to a window that opens, and back to the main
# window when a dialog closes, as a desktop does. It is up once it names a desktop.
openbox --sm-disable >"$dir/openbox.log" 2>&1 &
segui $!
wait_for 50 xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

# speech-dispatcher on a socket of its own, in the foreground (-s), never leaving by
# itself (-t 0). Its modules write to ALSA's null device: without a device to write
# to, speaking blocks, and Orca with it. The ALSA default is the null device too.
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
mkdir -p "$dir/speechd" "$dir/speechd-log"
cat >"$dir/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$dir/speechd-log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" ""
DefaultModule espeak-ng
DefaultLanguage "it"
EOF
speech-dispatcher -s -t 0 -c unix_socket -S "$dir/speechd.sock" -C "$dir/speechd" \
    -L "$dir/speechd-log" -P "$dir/speechd.pid" >"$dir/speechd.log" 2>&1 &
segui $!
wait_for 50 test -S "$dir/speechd.sock" || fail "speech-dispatcher did not start"

# Orca, with settings of its own: no key echo (the keys the test presses are not what
# is checked), no braille, in English (C.UTF-8) so that its role words do not move with
# the machine's language. Its debug file is written line by line (tests/a11y/orca_avvio.py).
mkdir -p "$dir/orca"
cat >"$dir/orca/user-settings.conf" <<EOF
{"general": {"enableKeyEcho": false, "enableBraille": false, "enableSound": false,
             "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                          "keybindings": {}}},
 "pronunciations": {}, "keybindings": {}}
EOF
: >"$dir/orca.debug"
env LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= SPEECHD_ADDRESS="unix_socket:$dir/speechd.sock" \
    "$python" -u tests/a11y/orca_avvio.py "$dir/orca" "$dir/orca.debug" >"$dir/orca.log" 2>&1 &
orca_pid=$!
segui "$orca_pid"
orca_ready() { grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$dir/orca.debug" || ! alive "$orca_pid"; }
wait_for 150 orca_ready || true
alive "$orca_pid" || fail "Orca ended at start"
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$dir/orca.debug" ||
    fail "Orca did not speak at start (speech-dispatcher unreachable?)"

avvia_programma
scrivi_elenco "$dir/elenco.csv"

"$python" tests/a11y/ascolto.py --debug "$dir/orca.debug" --elenco "$dir/elenco.csv" "$@" ||
    fail "the screen reader checks failed (see above)"
alive "$program_pid" || fail "the program ended during the checks"
alive "$orca_pid" || fail "Orca ended during the checks"
echo "orca-test: passed in $(tempo_trascorso)"

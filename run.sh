#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Installs what is missing, builds, and starts Quadrix. With arguments, they go to
# the command-line companion instead: ./run.sh controlla RSSMRA80A01H501U
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/build.sh
if [[ $# -gt 0 ]]; then exec build/bin/quadrix-cf "$@"; fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display to show the program on; start it from a desktop session." >&2
    echo "The command-line companion works anywhere: build/bin/quadrix-cf --help" >&2
    exit 1
fi
exec build/bin/quadrix

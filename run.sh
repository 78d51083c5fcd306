#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quadrix.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/build.sh
if [[ $# -eq 0 ]]; then set -- --help; fi
exec build/bin/quadrix-cf "$@"

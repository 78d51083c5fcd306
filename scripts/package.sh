#!/usr/bin/env bash
# Builds the Debian package of Quadrix, quadrix_<version>_amd64.deb, with CPack from
# the build in build/ (installs the missing Debian packages, configures the build when
# it is missing; CPack builds what is out of date) and prints its path. Usage: scripts/package.sh [OUTPUT-FOLDER]
# (default: build/pacchetto).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build
out=${1:-$build/pacchetto}
scripts/install-deps.sh
[[ -f $build/CPackConfig.cmake ]] || scripts/build.sh
mkdir -p "$out"
rm -f "$out"/quadrix_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    echo "package: cpack failed" >&2
    exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/quadrix_*.deb

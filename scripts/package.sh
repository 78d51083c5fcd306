#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Builds the Debian package of Quadrix from debian/ as Debian builds it
# (dpkg-buildpackage: debhelper, CMake, the hardening flags, stripped and reproducible
# binaries) and prints the path of quadrix_<version>_<arch>.deb. Its source package
# (quadrix_<version>.dsc and .tar.xz) lands beside it, for lintian.
# Usage: scripts/package.sh [OUTPUT-FOLDER] (default: build/pacchetto).
#
# The version is the top entry of debian/changelog; CMake refuses to configure when it
# is not the project's version, so a bump can never give a package of the old one.
# Every run starts from a fresh copy of the tree (the files git knows, as they are in
# the work tree; outside git, all but the build folders) in build/deb/quadrix-<version>:
# nothing of an earlier build is reused but the compiler cache, and the work tree gets
# no debhelper files. The tests are neither built nor run (nocheck): ./test.sh runs
# them on its own build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out=$(realpath -m "${1:-build/pacchetto}")
scripts/install-deps.sh

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
lavoro=$(realpath -m build/deb)
sorgente=$lavoro/quadrix-$version
rm -rf "$lavoro"
mkdir -p "$sorgente" "$out"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
        tar -cf - --null -T - | tar -xf - -C "$sorgente"
else  # an unpacked source tree: all of it but the build folders
    tar -cf - --exclude=./build --exclude='./build-*' --exclude=./.git . | tar -xf - -C "$sorgente"
fi

log=$out/dpkg-buildpackage.log
# The build uses the compiler cache when there is one; debhelper gives the build a HOME
# of its own, so the cache's folder and base are passed on explicitly.
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    CCACHE_DIR=$(ccache -k cache_dir)
    CCACHE_BASEDIR=$(ccache -k base_dir)
    export CCACHE_DIR CCACHE_BASEDIR
fi
export DEB_BUILD_OPTIONS="nocheck noddebs parallel=$(nproc)"
rm -f "$out"/quadrix_*
if ! (cd "$lavoro" && dpkg-source -b "quadrix-$version" &&
    cd "$sorgente" && nice -n 10 dpkg-buildpackage -b -us -uc -Pnocheck) >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "package: dpkg-buildpackage failed (the whole log: $log)" >&2
    exit 1
fi
deb=quadrix_${version}_${arch}.deb
for f in "$deb" "quadrix_$version.dsc" "quadrix_$version.tar.xz"; do
    cp "$lavoro/$f" "$out/"
done
rm -rf "$lavoro"
echo "$out/$deb"

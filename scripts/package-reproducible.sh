#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Checks that the Debian package builds reproducibly: two builds of the same tree with
# the same SOURCE_DATE_EPOCH (the date of debian/changelog's top entry, as
# dpkg-buildpackage sets it) must give the same bytes. Usage:
#   scripts/package-reproducible.sh [FIRST-DEB]
# With FIRST-DEB (a package that scripts/package.sh has just built from this tree) only
# the second build is made; otherwise both. When they differ, the files that differ are
# named. The second build starts from a fresh copy like the first, and compiles every
# file again (CCACHE_RECACHE: the compiler cache is written but not read), so that a
# compilation that gives other bytes each time cannot hide behind the cached objects
# of the first build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH

primo=${1:-}
[[ -n $primo ]] || primo=$(scripts/package.sh build/riproducibile-1)
primo=$(realpath "$primo")
secondo=$(CCACHE_RECACHE=1 scripts/package.sh build/riproducibile-2)
if cmp -s "$primo" "$secondo"; then
    echo "package-reproducible: two builds give the same $(basename "$primo")" \
        "($(stat -c %s "$primo") bytes)"
    exit 0
fi
echo "package-reproducible: two builds of $(basename "$primo") differ" >&2
work=$(mktemp -d /tmp/quadrix-riproducibile.XXXXXX)
trap 'rm -rf "$work"' EXIT
for n in 1 2; do
    deb=$primo
    [[ $n == 2 ]] && deb=$secondo
    mkdir -p "$work/$n/DEBIAN"
    dpkg-deb -x "$deb" "$work/$n"
    dpkg-deb -e "$deb" "$work/$n/DEBIAN"
    dpkg-deb -c "$deb" >"$work/elenco-$n"
done
diff -rq "$work/1" "$work/2" >&2 || true
diff "$work/elenco-1" "$work/elenco-2" >&2 || true
exit 1

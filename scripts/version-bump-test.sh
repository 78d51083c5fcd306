#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# A new version written by someone else than the upstream author: a distribution's
# maintainer (dch -v 0.1.1), a backporter (a ~bpo version with a Debian revision) and an
# office's own packager (a +suffix). For each, on a copy of the tree whose
# debian/changelog has that top entry, CMake must configure, quadrix-cf --version and the
# AppStream metadata must say the version derived from the entry (and the metadata its
# day), and dpkg must read the entry's version, which is what the package's Version field
# is made of.
#
# Cost: no package is built here. The copy is configured with the release preset and
# only quadrix-cf is built, under build/ so that ccache's base folder makes its objects
# those of the release build (only the files that take the version are compiled). The
# package itself is built once, by scripts/package-test.sh, which checks that its
# programs, manual pages and metadata say the upstream part of its Version field.
# Called by scripts/package-test.sh; needs devscripts (dch) and dpkg-dev.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

copia=$(realpath -m build/versione-nuova)
rm -rf "$copia"
mkdir -p "$copia"
trap 'rm -rf "$copia"' EXIT
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
    tar -cf - --null -T - | tar -xf - -C "$copia"
cp debian/changelog "$copia/changelog.originale"

failed=0
fail() {
    echo "version-bump-test: $*" >&2
    failed=1
}

# VERSION | SIGNER | WHAT THE PROGRAMS SAY
casi=(
    "0.1.1|Debian Maintainer <maint@debian.example>|0.1.1"
    "0.1.2-1~bpo12+1|Anna Backport <anna@backports.example>|0.1.2"
    "1:0.1.3+ufficio1|CED Comune di Esempio <ced@comune.example>|0.1.3"
)
for caso in "${casi[@]}"; do
    IFS='|' read -r versione firma attesa <<<"$caso"
    (
        cd "$copia"
        cp changelog.originale debian/changelog
        DEBFULLNAME=${firma% <*} DEBEMAIL=${firma##*<}
        DEBEMAIL=${DEBEMAIL%>}
        export DEBFULLNAME DEBEMAIL
        dch --newversion "$versione" --distribution unstable --force-distribution \
            "Rebuilt by $DEBFULLNAME." >/dev/null 2>&1
    )
    head -n 1 "$copia/debian/changelog" | grep -qF "quadrix ($versione)" ||
        { fail "$versione: dch wrote $(head -n 1 "$copia/debian/changelog")"; continue; }
    grep -qF " -- $firma  " "$copia/debian/changelog" || fail "$versione: not signed by $firma"

    if ! (cd "$copia" && cmake --preset release -DQUADRIX_TESTS=OFF -DQUADRIX_BENCHMARKS=OFF) \
        >"$copia/cmake.log" 2>&1; then
        cat "$copia/cmake.log" >&2
        fail "$versione signed by $firma: CMake does not configure"
        continue
    fi
    if ! cmake --build "$copia/build" -j"$(nproc)" --target quadrix-cf >"$copia/build.log" 2>&1; then
        tail -n 30 "$copia/build.log" >&2
        fail "$versione: quadrix-cf does not build"
        continue
    fi

    [[ $(scripts/versione-upstream.sh "$versione") == "$attesa" ]] ||
        fail "$versione: scripts/versione-upstream.sh says $(scripts/versione-upstream.sh "$versione")"
    detto=$("$copia/build/bin/quadrix-cf" --version | head -n 1)
    [[ $detto == "quadrix-cf $attesa" ]] || fail "$versione: quadrix-cf --version says '$detto'"
    giorno=$(date -u -d "$(dpkg-parsechangelog -l "$copia/debian/changelog" -S Date)" +%Y-%m-%d)
    metadati=$copia/build/share/it.quadrix.Quadrix.metainfo.xml
    grep -qF "<release version=\"$attesa\" date=\"$giorno\"" "$metadati" ||
        fail "$versione: the metadata's release is $(grep -o '<release [^>]*' "$metadati")"
    deb=$(dpkg-parsechangelog -l "$copia/debian/changelog" -S Version)
    [[ $deb == "$versione" ]] || fail "$versione: dpkg reads the version $deb"
    echo "version-bump-test: $versione signed by ${firma% <*}: quadrix-cf $attesa"
done

[[ $failed -eq 0 ]] || exit 1
echo "version-bump-test: passed"

#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Builds the Debian package (scripts/package.sh, dpkg-buildpackage) and checks it the
# way a user's machine meets it, without installing it: unpacked into a temporary root with
# dpkg-deb -x and run from another working folder, with no build folder and no
# installed Quadrix to fall back on ($XDG_DATA_DIRS points at an empty folder, so
# the programs find their data only through ../share/quadrix of the unpacked root).
#   - the files are where the install rules put them;
#   - quadrix-cf computes, checks and lists places, and tells its version;
#   - quadrix answers --help and --version without a display, starts on the offscreen
#     platform, finds its icon and loads the place table from the unpacked data (its
#     start-up check, QUADRIX_PROVA_AVVIO);
#   - both programs are hardened (hardening-check) and carry no .comment section;
#   - the desktop entry, the AppStream metadata, the man pages, the icons and the
#     bash completion are valid and work;
#   - the control data name the dependencies and the recommendations, and the version
#     is the programs' own;
#   - lintian finds no error and no warning, in the binary and in the source package
#     (a missing lintian fails too);
#   - a version bump signed by others than the upstream author configures and gives
#     programs and metadata of the new version (scripts/version-bump-test.sh).
# Needs the packages of scripts/packages.txt.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

deb=$(scripts/package.sh)
deb=$(realpath "$deb")
dsc=$(dirname "$deb")/quadrix_$(dpkg-deb -f "$deb" Version).dsc
work=$(mktemp -d /tmp/quadrix-pacchetto.XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/radice
mkdir -p "$work/lavoro" "$work/vuota"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
# What the programs, the manual pages and the metadata say: the leading numbers of the
# upstream part of the package's version (cmake/QuadrixVersione.cmake), so 0.1.1 for
# 1:0.1.1-1~bpo12+1 or 0.1.1+office1.
upstream=$(scripts/versione-upstream.sh "$version")
failed=0
fail() {
    echo "package-test: $*" >&2
    failed=1
}
expect() {  # expect WHAT EXPECTED ACTUAL
    [[ "$3" == "$2" ]] || fail "$1: expected '$2', got '$3'"
}

echo "package-test: $(basename "$deb"), $(stat -c %s "$deb") bytes," \
    "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

# The files where they belong.
id=it.quadrix.Quadrix
for f in usr/bin/quadrix usr/bin/quadrix-cf \
    usr/share/quadrix/WxDllclt0.xde usr/share/quadrix/WxDllslap.xde \
    usr/share/quadrix/WxDllclt1.xde usr/share/quadrix/WxDllclt2.xde \
    usr/share/quadrix/WxDllclt3.xde usr/share/quadrix/WxDllsum.txt \
    usr/share/quadrix/Quadrix.hlp \
    usr/share/quadrix/Vevoderizuda.mid \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/man/it/man1/quadrix.1.gz usr/share/man/it/man1/quadrix-cf.1.gz \
    usr/share/man/man1/quadrix.1.gz usr/share/man/man1/quadrix-cf.1.gz \
    usr/share/bash-completion/completions/quadrix-cf \
    usr/share/doc/quadrix/copyright usr/share/doc/quadrix/changelog.gz; do
    [[ -f $root/$f ]] || fail "missing /$f"
done
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file -b "$png")"
done
[[ ! -e $root/usr/share/quadrix/data ]] || fail "a data/ folder inside /usr/share/quadrix"
grep -q "^License: EUPL-1.2$" "$root/usr/share/doc/quadrix/copyright" ||
    fail "the copyright file grants no EUPL-1.2"

# Both programs hardened as Debian builds them, and stripped of their .comment section.
hardening-check "$root/usr/bin/quadrix" "$root/usr/bin/quadrix-cf" >"$work/hardening.log" 2>&1 ||
    { cat "$work/hardening.log" >&2; fail "hardening-check"; }
for p in quadrix quadrix-cf; do
    if readelf -S -W "$root/usr/bin/$p" | grep -q '\.comment'; then
        fail "$p has a .comment section"
    fi
done

# The companion, from another working folder.
export XDG_DATA_DIRS=$work/vuota
cd "$work/lavoro"
expect "calcola" RSSMRA80A01H501U \
    "$("$root/usr/bin/quadrix-cf" calcola Rossi Mario M 01/01/1980 Roma)"
expect "--version" "quadrix-cf $upstream" "$("$root/usr/bin/quadrix-cf" --version | head -n 1)"
expect "--version, the date of the place data" "dati dei luoghi al 13/06/2025" \
    "$("$root/usr/bin/quadrix-cf" --version | sed -n 2p)"
"$root/usr/bin/quadrix-cf" controlla RSSMRA80A01H501U | grep -qx "luogo di nascita: ROMA (RM)" ||
    fail "controlla does not decode the place"
"$root/usr/bin/quadrix-cf" luogo ROMA | grep -qx "ROMA (RM) H501" || fail "luogo ROMA lists no ROMA (RM) H501"
# Without its data it says where it looked.
mkdir -p "$work/solo/bin"
cp "$root/usr/bin/quadrix-cf" "$work/solo/bin/"
if err=$("$work/solo/bin/quadrix-cf" luogo ROMA 2>&1 >/dev/null); then
    fail "a companion without data found places"
fi
grep -q "cartelle dei dati cercate: $work/solo/bin, $work/solo/bin/data, $work/solo/share/quadrix, $work/vuota/quadrix" \
    <<<"$err" || fail "the message of the missing data: $err"

# The desktop program: answers --help and --version without any display.
for opzione in --help --version; do
    if ! out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
        "$root/usr/bin/quadrix" "$opzione" 2>"$work/quadrix.err"); then
        fail "quadrix $opzione failed: $(cat "$work/quadrix.err")"
    fi
    if [[ -s $work/quadrix.err ]]; then
        fail "quadrix $opzione wrote to standard error: $(cat "$work/quadrix.err")"
    fi
done
expect "quadrix --version" "quadrix $upstream" "$out"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quadrix" -h | grep -q "^Uso: quadrix" ||
    fail "quadrix -h shows no usage"

# The desktop program: starts, finds everything in the unpacked root, loads the places.
out=$(QT_QPA_PLATFORM=offscreen QUADRIX_PROVA_AVVIO=1 timeout 60 "$root/usr/bin/quadrix" 2>"$work/quadrix.err") ||
    fail "quadrix did not start: $(cat "$work/quadrix.err")"
grep -qx "quadrix $upstream" <<<"$out" || fail "quadrix version: $out"
grep -qx "cartella dei dati: $root/usr/share/quadrix" <<<"$out" || fail "quadrix data folder: $out"
grep -qx "guida: $root/usr/share/quadrix/Quadrix.hlp" <<<"$out" || fail "quadrix help file: $out"
grep -qx "musica: $root/usr/share/quadrix/Vevoderizuda.mid" <<<"$out" || fail "quadrix tune: $out"
grep -qx "icona: 16 32 48 64 128 256" <<<"$out" || fail "quadrix icon: $out"
grep -qE "^luoghi: [1-9][0-9]*$" <<<"$out" || fail "quadrix loaded no place: $out"
cd - >/dev/null

# The menu entry and the metadata.
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$upstream\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metadata's release is not $upstream"

# The man pages, the full Italian ones and the short English ones: compressed without
# name or time, rendered without a warning, of this version.
for gz in "$root"/usr/share/man/{it/,}man1/quadrix{,-cf}.1.gz; do
    page=${gz#"$root"/usr/share/man/}
    file -b "$gz" | grep -q "max compression" || fail "$page: $(file -b "$gz")"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>/dev/null | grep -q "Quadrix $upstream" ||
        fail "man $page does not name version $upstream"
done

# The completion: commands, --csv and --elenco after a batch command, lists after them,
# results after -o.
complete_words() {  # complete_words WORD... : what Tab offers for the last word
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$0"
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _quadrix_cf quadrix-cf "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
    ' "$root/usr/share/bash-completion/completions/quadrix-cf" "$@"
}
cd "$work/lavoro"
touch codici.csv codici.xlsx codici.ods codici.pdf
expect "completion of c" "calcola confronta controlla " "$(complete_words quadrix-cf c)"
expect "completion after controlla" "--csv --elenco " "$(complete_words quadrix-cf controlla --)"
expect "completion after --csv" "codici.csv codici.ods codici.pdf codici.xlsx " "$(complete_words quadrix-cf controlla --csv co)"
expect "completion after --elenco" "codici.csv codici.ods codici.xlsx " "$(complete_words quadrix-cf controlla --elenco co)"
expect "completion after -o" "codici.csv codici.ods codici.xlsx " "$(complete_words quadrix-cf controlla --elenco codici.ods -o co)"
expect "completion of --codifica" "utf-8 windows-1252 " "$(complete_words quadrix-cf piva --csv --codifica '')"
expect "completion of --separatore" ", ; tab " "$(complete_words quadrix-cf piva --csv --separatore '')"
cd - >/dev/null

# The control data: what the programs need to run, and what they are better with (the
# tune's sound font, Qt's Italian texts) only recommended.
depends=$(dpkg-deb -f "$deb" Depends)
for p in fonts-liberation2 fonts-dejavu-core libqt6widgets6 libfluidsynth3; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in timgm6mb-soundfont qt6-translations-l10n; do
    grep -qE "(^|, )$p( |,|$)" <<<"$recommends" || fail "Recommends lacks $p: $recommends"
    if grep -qE "(^|, )$p( |,|$)" <<<"$depends"; then fail "$p is a dependency, not recommended"; fi
done

# lintian on the binary and the source package: no error and no warning (the pedantic
# remarks are shown). Its own exit status decides; without lintian the check fails.
if ! command -v lintian >/dev/null; then
    fail "lintian is not installed"
elif ! lintian --fail-on error,warning --pedantic "$deb" "$dsc" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
else
    grep -v "running with root privileges" "$work/lintian.log" || true
fi

# A new version by someone else than the upstream author.
scripts/version-bump-test.sh || failed=1

[[ $failed -eq 0 ]] || exit 1
echo "package-test: passed"

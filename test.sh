#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Installs what is missing, checks the formatting, builds, and runs every test.
#
#   ./test.sh          everything, each check once:
#     - the release build (build/, GCC) and its unit, companion and window tests;
#     - the windows read through the accessibility bus as a screen reader reads them,
#       and what the real screen reader (Orca) speaks of them;
#     - the companion over randomly damaged place files (refused, or the same answers);
#     - the real clients, once each and on the release build, the one users get
#       (their results do not depend on the build, so the sanitizer build leaves them
#       out): LibreOffice opens the workbooks we write, and a CUPS daemon of the
#       test's own prints the card;
#     - the Debian package as a user's machine meets it, a version bump by another
#       signer, and a second build of the package compared byte for byte;
#     - the publiccode.yml metadata;
#     - the sanitizer build (everything again, windows included, with clang: ASan and
#       UBSan) and its tests, the ThreadSanitizer build of the lists and the batch,
#       and a short fuzzing run of the data-file loaders and the list readers.
#   ./test.sh --quick  the release build and its unit, companion and window tests only.
#
# Every build goes through ccache, so a second run recompiles only what changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
quick=0
case "${1:-}" in
    "") ;;
    --quick) quick=1 ;;
    *)
        echo "usage: ./test.sh [--quick]" >&2
        exit 2
        ;;
esac

scripts/install-deps.sh
scripts/check-format.sh
scripts/check-layers.sh
scripts/build.sh
if ((quick)); then
    ctest --preset quick -j"$(nproc)"
    echo "Quick tests passed (./test.sh runs them all)."
    exit 0
fi
# Every test of the build but those labelled slow, which the scripts below run.
ctest --preset release -j"$(nproc)"
scripts/fault-places.sh build/bin/quadrix-cf
scripts/a11y-test.sh
scripts/orca-test.sh
scripts/libreoffice-test.sh build
scripts/pandas-test.py build/bin/quadrix-cf
scripts/cups-test.sh
scripts/package-test.sh
scripts/package-reproducible.sh build/pacchetto/quadrix_*.deb
scripts/publiccode-test.py
scripts/test-sanitizers.sh
scripts/test-tsan.sh
if [[ -x scripts/fuzz-places.sh ]]; then scripts/fuzz-places.sh; fi
scripts/fuzz-csv.sh
scripts/fuzz-fogli.sh
echo "All tests passed."

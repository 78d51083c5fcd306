#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Installs what is missing, checks the formatting, builds, and runs every test: the
# normal build, the windows read through the accessibility bus as a screen reader
# reads them, the companion over randomly damaged place files (refused, or the same
# answers), the Debian package as a user's machine meets it and built twice to
# the same bytes, the publiccode.yml metadata, the sanitizer build (everything again,
# windows included, with clang) and a short fuzzing run of the data-file loaders and
# the readers of CSV, XLSX and ODS lists; LibreOffice opens the workbooks we write.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/fault-places.sh build/bin/quadrix-cf
scripts/a11y-test.sh
scripts/libreoffice-test.sh build
scripts/cups-test.sh
scripts/package-test.sh
scripts/package-reproducible.sh build/pacchetto/quadrix_*.deb
scripts/publiccode-test.py
scripts/test-sanitizers.sh
if [[ -x scripts/fuzz-places.sh ]]; then scripts/fuzz-places.sh; fi
scripts/fuzz-csv.sh
scripts/fuzz-fogli.sh
echo "All tests passed."

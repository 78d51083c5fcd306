#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# LibreOffice as the real client of the result workbooks: the XLSX and ODS files the
# writers make are converted to CSV by soffice (headless, a profile of its own, one at a
# time) and must give back the values written. Unlike the ctest entry, which skips where
# soffice is missing, this fails then. ./test.sh runs it here only, on the release build
# (the entry is labelled slow, which the presets' ctest runs leave out).
# Usage: scripts/libreoffice-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
command -v soffice >/dev/null || {
    echo "libreoffice-test: soffice is missing (Debian package libreoffice-calc-nogui)" >&2
    exit 1
}
test -x "$build/tests/fogli_libreoffice_tests" || {
    echo "libreoffice-test: $build/tests/fogli_libreoffice_tests is not built" >&2
    exit 1
}
QUADRIX_RICHIEDI_SOFFICE=1 "$build/tests/fogli_libreoffice_tests"

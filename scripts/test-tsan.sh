#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# ThreadSanitizer over the code that runs on threads of its own: the lists and the batch
# (the reading, checking and writing of a list run on worker threads). Builds the core
# (no windows: Qt's own libraries are not built for ThreadSanitizer and would only give
# reports of their own) with clang and -fsanitize=thread in build-tsan/ (the tsan preset)
# and runs the tests of the folders of the lists and of the workbook formats, tests/elenchi
# and tests/fogli, by their labels (ctest -L '^(elenchi|fogli)$' -LE '^slow$', the preset's
# filter). Any report fails the run.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$(nproc)"
ctest --preset tsan -j"$(nproc)"

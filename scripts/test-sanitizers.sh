#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Builds everything a second time, windows included, with clang and AddressSanitizer and
# UndefinedBehaviorSanitizer in build-clang/ (the sanitizers preset) and runs every test
# there but the slow ones (the window tests on the offscreen platform, as in the normal
# build). The slow ones drive a real client (LibreOffice) whose result does not depend on
# the build; ./test.sh runs them once, on the release build. The normal build uses GCC,
# so this is also the build that holds our code to clang's warnings under -Werror. Any
# sanitizer report fails the run, leaks included (the preset's ASAN_OPTIONS and
# UBSAN_OPTIONS).
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j"$(nproc)"
ctest --preset sanitizers -j"$(nproc)"

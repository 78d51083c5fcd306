#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Builds everything a second time, windows included, with clang and AddressSanitizer and
# UndefinedBehaviorSanitizer in build-clang/ and runs every test there (the window tests
# on the offscreen platform, as in the normal build). The normal build uses GCC, so this
# is also the build that holds our code to clang's warnings under -Werror. Any sanitizer
# report fails the run, leaks included.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build-clang
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUADRIX_CORE_ONLY=OFF \
    -DQUADRIX_SANITIZE=ON -DQUADRIX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

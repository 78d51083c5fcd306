#!/usr/bin/env bash
# Builds the core libraries, the companion and their tests a second time with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs the tests;
# any report fails the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUADRIX_CORE_ONLY=ON \
    -DQUADRIX_SANITIZE=ON -DQUADRIX_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

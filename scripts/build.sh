#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Configures and builds Quadrix into build/ (Release). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)"

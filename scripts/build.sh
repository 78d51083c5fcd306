#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Configures and builds Quadrix into build/ (the release preset of CMakePresets.json:
# Release, through ccache). Extra arguments go to cmake's configuration.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset release "$@" >/dev/null
cmake --build --preset release -j"$(nproc)"

#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it
# (.clang-format at the root), and names each such file. With --fix, formats them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing" >&2; exit 1; }
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
    clang-format -i "${sources[@]}"
    exit 0
fi
diverse=()
for f in "${sources[@]}"; do
    clang-format "$f" | cmp -s - "$f" || diverse+=("$f")
done
if [[ ${#diverse[@]} -gt 0 ]]; then
    echo "check-format: not formatted as .clang-format says (scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${diverse[@]}" >&2
    exit 1
fi

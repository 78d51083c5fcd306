#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Prints the version the programs report for a Debian version, as
# cmake/QuadrixVersione.cmake derives it: no epoch, no Debian revision, and of the
# upstream part only the leading numbers (1:0.1.1-1~bpo12+1 and 0.1.1+office1 give
# 0.1.1). Usage: scripts/versione-upstream.sh DEBIAN-VERSION
set -euo pipefail
v=${1:?usage: versione-upstream.sh DEBIAN-VERSION}
v=${v#[0-9]*:}
[[ $v == *-* ]] && v=${v%-*}
[[ $v =~ ^[0-9]+(\.[0-9]+){0,3} ]] || {
    echo "versione-upstream: $1 does not start with an upstream version" >&2
    exit 1
}
echo "${BASH_REMATCH[0]}"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
export QT_QPA_PLATFORM=offscreen

echo "== Full build and test suite"
cmake --workflow --preset default

echo "== The calculation core without Qt"
cmake --workflow --preset calc-only

# Further stages (sanitizers, fuzzers, packaging) live in ci.d, one script each, run in name order.
for stage in scripts/ci.d/*.sh; do
    [ -e "$stage" ] || continue
    echo "== $(basename "$stage" .sh)"
    bash "$stage"
done

echo "All test stages passed."

#!/usr/bin/env bash
# The calculation core and its tests built without Qt (cmake --workflow --preset calc-only, in
# build/calc-only), which catches a Qt header or library creeping into calc/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_export_check_packages
cmake --workflow --preset calc-only

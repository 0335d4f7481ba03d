#!/usr/bin/env bash
# The calculation core and its tests built without Qt (the calc-only preset configured, built and
# tested, in build/calc-only), which catches a Qt header or library creeping into calc/. The web
# stage builds its oracle, varnoke-calc, in the same folder: the two take turns at building.
# Tests in: build/calc-only
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_export_check_packages
stop_after_packages

build_calc_only() {
    cmake --preset calc-only
    cmake --build --preset calc-only
}
with_build_lock build/calc-only build_calc_only
ctest --preset calc-only

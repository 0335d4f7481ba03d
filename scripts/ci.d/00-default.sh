#!/usr/bin/env bash
# The normal build and its whole suite (cmake --workflow --preset default, in build/default):
# the core's unit tests, the horn oracle, the replay of every fuzz target over its seeds, the
# window and program tests on the offscreen platform and under real window managers, and the
# packaging-content checks with every validator present, so that none is skipped.
# Tests in: build/default
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_export_check_packages
ensure_window_manager_test_packages
ensure_packaging_check_packages
stop_after_packages

export QT_QPA_PLATFORM=offscreen
VARNOKE_REQUIRE_PACKAGING_TOOLS=1 cmake --workflow --preset default

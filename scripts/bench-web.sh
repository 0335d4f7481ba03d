#!/usr/bin/env bash
# How soon the web page is usable in headless Chromium and Firefox, and how fast a click
# answers there: scripts/bench-web.sh [chromium|firefox]... Builds the page and installs the
# browsers and the npm packages that drive them first, when missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

version="$(project_version)"
ensure_web_test_packages
bash scripts/web/build.sh >/dev/null
modules="$(install_page_test_modules)"
node web/tests/page_bench.mjs "build/web/varnoke-$version.html" "$modules" "$@"

#!/usr/bin/env bash
# How soon the web page is usable in headless Chromium and Firefox, and how fast a click
# answers there. Builds the page and installs the test tools first, as scripts/web/test.sh does.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

bash scripts/web/test.sh >/dev/null
node web/tests/page_bench.mjs "build/web/varnoke-$(project_version).html" build/web/node "$@"

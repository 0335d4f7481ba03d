#!/usr/bin/env bash
# The web page: built with Debian's Emscripten (a 1.2 GB install, so a heavy stage), its core
# compared with the native one under node, and the page tested in Chromium and Firefox ESR.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../lib.sh"
cd "$VARNOKE_ROOT"

bash scripts/web/test.sh

#!/usr/bin/env bash
# The web page's tests, where Emscripten, the browsers and npm are installed already; installing
# them is the --full stage full/60-web.sh's work, which also runs these tests.
# Tests in: build/web
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

# Installs nothing: what it needs comes with the full stage.
stop_after_packages
if [ "${VARNOKE_FULL_SUITE:-0}" = 1 ]; then
    say "The web tests run in the full stage 60-web."
    exit 0
fi
if ! web_test_tools_present; then
    say "Skipped the web tests: they need emcc, chromium, firefox-esr and npm (scripts/web/test.sh installs them; the --full suite runs it)."
    exit 0
fi
bash scripts/web/test.sh

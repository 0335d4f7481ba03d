#!/usr/bin/env bash
# Tests the web page: its core under node against the native varnoke-calc on 100 000 seeded
# designs, and the page itself in Chromium and Firefox ESR, opened from file:// with the network
# blocked, driven by the puppeteer-core that web/tests/package-lock.json pins. Installs what is
# missing (Emscripten, the browsers, npm); the npm packages go to build/web/node, their
# downloads to the user's cache (XDG_CACHE_HOME or ~/.cache, in varnoke/npm).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_web_test_packages
use_debian_node_modules

# The oracle: the native program, built by itself without the window if nothing else is built.
# The calc-only stage builds in that folder too, maybe at the same time: they take turns.
build_oracle() {
    cmake --preset calc-only >/dev/null
    cmake --build --preset calc-only --target varnoke-calc
}
with_build_lock build/calc-only build_oracle
native="$VARNOKE_ROOT/build/calc-only/cli/varnoke-calc"

modules="$(install_page_test_modules)"

cmake --preset web -DVARNOKE_NATIVE_CALC="$native" -DVARNOKE_PAGE_TEST_MODULES="$modules" >/dev/null
cmake --build --preset web
ctest --test-dir build/web --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-3}"

#!/usr/bin/env bash
# Builds the web page, build/web/varnoke-1.00.html, with Debian's Emscripten (installed when
# missing): the core in WebAssembly and everything the page shows, in one file that opens from
# disk. Extra arguments go to the configure step (-DVARNOKE_CREDIT_PAGE_URL=..., say).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

version="$(project_version)"
ensure_web_packages
use_debian_node_modules
cmake --preset web "$@" >/dev/null
cmake --build --preset web
echo "The page: $VARNOKE_ROOT/build/web/varnoke-$version.html"

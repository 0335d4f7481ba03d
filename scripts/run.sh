#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the program
# (Qt's own options, --help, --version), except one:
#
#   scripts/run.sh --web   builds the web page instead and opens it in the default browser
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

# Hands the page to the desktop's default browser, or says how to open it where there is none.
open_page() {
    local page="$1"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null 2>&1; then
        xdg-open "$page"
    else
        say "No desktop to open it on. Open this file in any browser, here or after copying it:"
        echo "  file://$page"
    fi
}

if [ "$#" -eq 1 ] && [ "$1" = --web ]; then
    version="$(project_version)"
    bash scripts/web/build.sh
    open_page "$VARNOKE_ROOT/build/web/varnoke-$version.html"
    exit 0
fi

ensure_build_packages
cmake --preset default
cmake --build --preset default
program=build/default/app/varnoke
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    exec "$program" "$@"
fi
# No display here (an SSH session, a container): the program says so itself, and that
# varnoke-calc computes the same without one. The window can still run on a virtual display.
status=0
"$program" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    say_error "To start the window here anyway, on a virtual display: %1" "xvfb-run -a $program"
fi
exit "$status"

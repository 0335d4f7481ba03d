#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the program
# (Qt's own options, --help, --version).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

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
    echo "To start the window here anyway, on a virtual display: xvfb-run -a $program" >&2
fi
exit "$status"

#!/usr/bin/env bash
# The accessibility test as a screen reader sees the window: the program runs under Xvfb with a
# session D-Bus, and atspi_walk.py walks its tree on the AT-SPI bus and drives it from there.
# Exits 77 (skipped, in ctest's terms) and says why when a tool it needs is missing.
#   run_atspi_test.sh PROGRAM
set -uo pipefail
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

skip() {
    echo "SKIPPED: the AT-SPI accessibility test needs $1; scripts/test.sh installs it" >&2
    exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb (Debian package xvfb)"
command -v xdpyinfo >/dev/null || skip "xdpyinfo (Debian package x11-utils)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session (Debian package dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the AT-SPI registry (Debian package at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi (Debian package python3-pyatspi)"

source "$here/../../scripts/lib.sh"
work="$(mktemp -d)"
cleanup() {
    stop_stoppable
    stop_xvfb
    rm -rf "$work"
}
stop_on_exit cleanup
start_xvfb || exit 1

# Its stand-in browser and the record of what it opened go into the work folder too.
status=0
TMPDIR="$work" XDG_RUNTIME_DIR="$work" run_stoppable dbus-run-session -- /usr/bin/python3 \
    "$here/atspi_walk.py" "$program" || status=$?
if [ "$status" -ne 0 ]; then
    # Tells a fault of ours from an X server that went away or stopped answering under load.
    if ! kill -0 "$VARNOKE_XVFB_PID" 2>/dev/null; then
        echo "note: the X server on $DISPLAY is gone" >&2
    elif command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
        echo "note: the X server on $DISPLAY runs but refuses connections" >&2
    else
        echo "note: the X server on $DISPLAY still answers" >&2
    fi
fi
exit "$status"

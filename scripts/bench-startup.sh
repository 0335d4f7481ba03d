#!/usr/bin/env bash
# Start-up comparison: the program against two floors, started in turn many times in one run, on
# the offscreen platform and under Xvfb: a bare Qt Widgets window with one Chinese label (goal: a
# ratio of at most 1.15) and a plain rendition of the same window from stock Qt widgets (goal:
# at most 1.0). Prints the median wall time to the first exposure and to exit, the median peak
# resident memory, and the median of the paired ratios program/floor.
# "to exit" is the figure to judge by: both programs report "shown" at the first Expose event,
# before that first frame is painted, so only "to exit" includes the first paint.
#
#   scripts/bench-startup.sh [--pairs N] [--warmup N] [--calls]
#
# --calls also runs the per-call benchmarks of the calculation core and of the main window.
# Each line ends "met" where the median ratio is at or below the floor's goal, and "MISSED: R > G"
# where the ratio R is above the goal G. The window misses the bare floor's goal: what it shows
# beyond one label costs more (docs/performance.md has the figures). Builds in build/bench
# (Release). A benchmark, not a test: it always reports, whatever the ratio, and exits 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

pairs=30
warmup=3
calls=0
while [ $# -gt 0 ]; do
    case "$1" in
    --pairs) pairs="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --calls) calls=1; shift ;;
    *) echo "usage: $0 [--pairs N] [--warmup N] [--calls]" >&2; exit 2 ;;
    esac
done

ensure_build_packages
ensure_packages libbenchmark-dev xvfb

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null

program="$build/app/varnoke"
bare="$build/bench/varnoke_bare_window"
plain="$build/bench/varnoke_plain_window"
compare="$build/bench/varnoke_startup_compare"
for file in "$program" "$bare" "$plain" "$compare"; do
    [ -x "$file" ] || { echo "$file was not built" >&2; exit 1; }
done

if [ "$calls" = 1 ]; then
    "$build/bench/varnoke_calc_bench"
    "$build/bench/varnoke_window_bench"
fi

# Neither program may pick up settings meant for a desktop session.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME
echo "program: $program"
echo "bare:    $bare"
echo "plain:   $plain"
echo

QT_QPA_PLATFORM=offscreen "$compare" --pairs "$pairs" --warmup "$warmup" --label offscreen \
    "$program" "$bare=1.15" "$plain=1.0"
echo

# One X server for the whole run.
stop_on_exit stop_xvfb
start_xvfb
QT_QPA_PLATFORM=xcb "$compare" --pairs "$pairs" --warmup "$warmup" \
    --label "Xvfb" "$program" "$bare=1.15" "$plain=1.0"

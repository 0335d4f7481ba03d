#!/usr/bin/env bash
# Builds and tests Varnoke; exits non-zero on the first failing stage.
#
#   scripts/test.sh         the quick suite, for contributors: the unit, window and packaging-
#                           content tests, the core without Qt, the whole suite again under
#                           AddressSanitizer and UBSan, every fuzz target replayed over its
#                           seeds, and the web page's tests where Emscripten and the browsers are
#                           installed (it says so when they are not). It changes nothing on the
#                           system but installing missing build packages, the one step that
#                           needs root.
#   scripts/test.sh --full  the quick suite and the heavy stages CI runs: the pictures redrawn
#                           from their sources, the Debian package built, installed into a
#                           throwaway root, started and purged, timed fuzzing, the Windows
#                           build cross-compiled, tested under Wine and packaged, and the web
#                           page built and tested in Chromium and Firefox.
#
# A stage is one script: scripts/ci.d/NN-name.sh for the quick suite, scripts/ci.d/full/NN-name.sh
# for the heavy ones; they run in name order, quick first. CTEST_PARALLEL_LEVEL (default: the
# number of cores) sets how many tests run at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

usage() {
    say "usage: scripts/test.sh [--full]"
    say "  without options: the quick suite; --full adds the heavy stages of scripts/ci.d/full"
}

full=0
case "$#:${1:-}" in
0:) ;;
1:--full) full=1 ;;
1:-h | 1:--help)
    usage
    exit 0
    ;;
*)
    usage >&2
    exit 2
    ;;
esac

stages=(scripts/ci.d/*.sh)
if [ "$full" -eq 1 ]; then
    stages+=(scripts/ci.d/full/*.sh)
fi

started="$(microseconds)"
stage_start="$started"
ensure_build_packages
add_stage_time "build packages" "$stage_start"

export QT_QPA_PLATFORM=offscreen
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# Lets a quick stage leave to a full one what the full one does anyway.
export VARNOKE_FULL_SUITE="$full"

for stage in "${stages[@]}"; do
    [ -e "$stage" ] || continue
    name="${stage#scripts/ci.d/}"
    name="${name%.sh}"
    echo "== $name"
    stage_start="$(microseconds)"
    if bash "$stage"; then
        add_stage_time "$name" "$stage_start"
    else
        add_stage_time "$name" "$stage_start" FAILED
        report_stage_times
        say_error "Stage %1 failed." "$name"
        exit 1
    fi
done

add_stage_time all "$started"
report_stage_times
if [ "$full" -eq 1 ]; then
    say "All test stages passed, the heavy ones included."
else
    say "All quick test stages passed; scripts/test.sh --full adds the heavy ones."
fi

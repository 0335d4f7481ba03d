#!/usr/bin/env bash
# Runs the sanitizer suite twice at once, on the same two cores, round after round, beside an
# X server that stays up and one that starts and stops every 0.7 s: what a busy shared machine
# does to the tests that start X servers of their own. Counts the rounds in which either suite
# failed, and keeps their logs. Not part of any suite: it takes minutes a round.
#
#   scripts/stress-x.sh [--rounds N] [--cores LIST]
#
#   --rounds N    how many rounds (default 10)
#   --cores LIST  the cores both suites share, as taskset takes them (default 0,1)
#
# The first suite is build/asan (the asan preset), the second the same preset built again in
# build/stress-asan, since two suites in one build tree would share their test files. Both are
# built first, on every core. Everything it starts it stops again, by process ID; the logs stay
# in build/stress-x.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

usage() {
    echo "usage: scripts/stress-x.sh [--rounds N] [--cores LIST]"
}

rounds=10
cores=0,1
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="${2:?--rounds needs a number}" && shift 2 ;;
    --cores) cores="${2:?--cores needs a list of cores}" && shift 2 ;;
    -h | --help) usage && exit 0 ;;
    *) usage >&2 && exit 2 ;;
    esac
done
case "$rounds" in
'' | *[!0-9]*) usage >&2 && exit 2 ;;
esac

ensure_build_packages
ensure_window_manager_test_packages
ensure_clang_packages

export QT_QPA_PLATFORM=offscreen
lanes=(build/asan build/stress-asan)
cmake --preset asan >/dev/null
cmake --preset asan -B "${lanes[1]}" >/dev/null
for lane in "${lanes[@]}"; do
    cmake --build "$lane"
done

logs=build/stress-x
rm -rf "$logs"
mkdir -p "$logs"

started=()
stop_started() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    stop_xvfb
}
trap stop_started EXIT

# A server that stays up the whole time, as another user's would.
start_xvfb
echo "an X server stays up on $DISPLAY"
unset DISPLAY XAUTHORITY

# And one that comes and goes beside the suites.
churn() {
    local pid=""
    # Stopped, it stops the server it has up at that moment too.
    trap 'kill "$pid" 2>/dev/null; exit 0' TERM
    while :; do
        Xvfb -displayfd 1 -nolisten tcp >/dev/null 2>&1 &
        pid=$!
        sleep 0.7
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
churn &
started+=($!)

# The asan test preset's settings, which ctest --preset would take from the first tree only.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$VARNOKE_ROOT/scripts/lsan.supp"

failed_rounds=0
for round in $(seq 1 "$rounds"); do
    pids=()
    for i in "${!lanes[@]}"; do
        taskset -c "$cores" ctest --test-dir "${lanes[$i]}" -j2 --timeout 600 \
            --output-on-failure >"$logs/round$round-suite$i.log" 2>&1 &
        pids+=($!)
        started+=($!)
    done
    verdict=passed
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            verdict=failed
            echo "round $round, suite $i failed:"
            grep -h -E '^[[:space:]]*[0-9]+ - |^FAIL: ' "$logs/round$round-suite$i.log" |
                sed 's/^[[:space:]]*/   /'
        fi
    done
    started=("${started[0]}")
    [ "$verdict" = passed ] || failed_rounds=$((failed_rounds + 1))
    echo "round $round of $rounds: $verdict"
done

echo "$failed_rounds of $rounds rounds failed; the logs are in $logs"
[ "$failed_rounds" -eq 0 ]

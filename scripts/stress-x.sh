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
# built first, on every core. Everything it starts it stops again, by process group, when it
# ends or is stopped (TERM, INT, HUP, as stop_on_exit says); the logs stay in build/stress-x.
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

# Each suite and the coming-and-going server run in a process group of their own, and are
# stopped as a group: ctest stopped alone leaves the tests it runs, and their X servers, to PID 1.
started=()
start_group() { # COMMAND...
    # A background job of a shell without job control leads no group, so setsid makes the group
    # without a fork: its ID is the job's.
    setsid "$@" &
    started+=($!)
}
group_left() { # GROUP
    kill -0 -- "-$1" 2>/dev/null
}
stop_started() {
    local pid tries
    for pid in "${started[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # The tests end after their own cleanup; what is left after 10 s is stopped outright.
    for pid in "${started[@]}"; do
        for ((tries = 100; tries > 0; tries--)); do
            group_left "$pid" || break
            sleep 0.1
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
    done
    started=()
    stop_xvfb
}
stop_on_exit stop_started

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
start_group bash -c "$(declare -f churn); churn"

# The asan test preset's settings, which ctest --preset would take from the first tree only.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$VARNOKE_ROOT/scripts/lsan.supp:print_suppressions=0"

failed_rounds=0
for round in $(seq 1 "$rounds"); do
    pids=()
    for i in "${!lanes[@]}"; do
        start_group taskset -c "$cores" ctest --test-dir "${lanes[$i]}" -j2 --timeout 600 \
            --output-on-failure >"$logs/round$round-suite$i.log" 2>&1
        pids+=("${started[-1]}")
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

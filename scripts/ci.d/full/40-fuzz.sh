#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each over its committed seeds for a
# bounded time, two at a time. Fails on the first crash, sanitizer report, violated property,
# slow input or memory blow-up, and leaves the input that did it in build/fuzz/findings.
#
#   VARNOKE_FUZZ_SECONDS   time per target in seconds (default 60; 0 replays the seeds only)
#   VARNOKE_FUZZ_JOBS      how many targets run at once (default 2: on the two cores CI has, the
#                          stage takes half the time one at a time would)
#   VARNOKE_FUZZ_CORPUS    a directory that keeps the inputs found, one folder per target, so a
#                          later run goes on from there (default: a temporary one, thrown away)
#   VARNOKE_FUZZ_TARGETS   the targets to run, separated by blanks (default: all)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_clang_packages

seconds="${VARNOKE_FUZZ_SECONDS:-60}"
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch="$(mktemp -d)"
running=()
# Each target runs as a job of its own process group (set -m), stopped with its fuzzer if the
# stage is.
set -m
stop_fuzzers() {
    local pid
    for pid in "${running[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
stop_on_exit stop_fuzzers
corpus_root="${VARNOKE_FUZZ_CORPUS:-$scratch/corpus}"
findings="$build/findings"
mkdir -p "$findings"
jobs="${VARNOKE_FUZZ_JOBS:-2}"

# One target: its status goes to $scratch/TARGET.status, its output to $scratch/TARGET.log.
fuzz_target() { # TARGET
    local target="$1" seeds="fuzz/corpus/$1" args status=0
    mkdir -p "$corpus_root/$target"
    # New inputs go to the first directory only; the seeds in the repository stay as they are.
    args=("$corpus_root/$target" "$seeds" -dict=fuzz/number_text.dict -max_len=4096 -timeout=10
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-")
    if [ "$seconds" -eq 0 ]; then
        args+=(-runs=0)
    else
        args+=(-max_total_time="$seconds")
    fi
    "$build/fuzz/fuzz_$target" "${args[@]}" >"$scratch/$target.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$target.status"
}

read -r -a targets <<<"${VARNOKE_FUZZ_TARGETS:-$(tr '\n' ' ' <"$build/fuzz/targets.txt")}"
for target in "${targets[@]}"; do
    [ -d "fuzz/corpus/$target" ] || { echo "no seed corpus in fuzz/corpus/$target" >&2; exit 1; }
done
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    if [ "$seconds" -eq 0 ]; then
        echo "-- $target: replaying the seeds"
    else
        echo "-- $target for ${seconds}s"
    fi
    fuzz_target "$target" &
    running+=($!)
done
wait
running=()

failed=0
for target in "${targets[@]}"; do
    if [ "$(cat "$scratch/$target.status")" != 0 ]; then
        tail -n 60 "$scratch/$target.log" >&2
        echo "fuzz_$target found a fault; the input is in $findings" >&2
        failed=1
    else
        echo "-- $target:"
        grep -E '^stat::number_of_executed_units|^#[0-9]+[[:space:]]+DONE' "$scratch/$target.log" ||
            true
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "No fuzzer found a fault."

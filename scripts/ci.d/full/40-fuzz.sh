#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each over its committed seeds for a
# bounded time. Fails on the first crash, sanitizer report, violated property, slow input or
# memory blow-up, and leaves the input that did it in build/fuzz/findings.
#
#   VARNOKE_FUZZ_SECONDS   time per target in seconds (default 60; 0 replays the seeds only)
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
trap 'rm -rf "$scratch"' EXIT
corpus_root="${VARNOKE_FUZZ_CORPUS:-$scratch/corpus}"
findings="$build/findings"
mkdir -p "$findings"

read -r -a targets <<<"${VARNOKE_FUZZ_TARGETS:-$(tr '\n' ' ' <"$build/fuzz/targets.txt")}"
for target in "${targets[@]}"; do
    seeds="fuzz/corpus/$target"
    [ -d "$seeds" ] || { echo "no seed corpus in $seeds" >&2; exit 1; }
    mkdir -p "$corpus_root/$target"
    # New inputs go to the first directory only; the seeds in the repository stay as they are.
    args=("$corpus_root/$target" "$seeds" -dict=fuzz/number_text.dict -max_len=4096 -timeout=10
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-")
    if [ "$seconds" -eq 0 ]; then
        args+=(-runs=0)
        echo "-- $target: replaying the seeds"
    else
        args+=(-max_total_time="$seconds")
        echo "-- $target for ${seconds}s"
    fi
    log="$scratch/$target.log"
    if ! "$build/fuzz/fuzz_$target" "${args[@]}" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz_$target found a fault; the input is in $findings" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+[[:space:]]+DONE' "$log" || true
done
echo "No fuzzer found a fault."

#!/usr/bin/env bash
# Throughput and memory of varnoke-calc: designs per second for a batch of a million mixed rows
# to /dev/null in each format, over a limit program (the bare arithmetic and formatting into one
# buffer) and over a gawk peer measured in the same run, a sweep of a million designs, and the
# peak memory for ten million rows against one million. Builds a Release build of the core and
# the program alone (no Qt) in build/bench-cli. A benchmark, not a test. Pin it to one core for
# figures that compare across machines: taskset -c 2 scripts/bench-cli.sh
#
#   scripts/bench-cli.sh [--rows N] [--big-rows N] [--runs N]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_packages build-essential cmake ninja-build libbenchmark-dev libfast-float-dev gawk libicu-dev

build=build/bench-cli
cmake --preset bench-cli >/dev/null
cmake --build --preset bench-cli --target varnoke-calc varnoke_cli_throughput >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/varnoke-bench-cli.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/bench/varnoke_cli_throughput" "$build/cli/varnoke-calc" "$work" --gawk "$(command -v gawk)" "$@"

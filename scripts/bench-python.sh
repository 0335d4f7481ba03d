#!/usr/bin/env bash
# Throughput of the Python module's design_many against the bare C++ loop over designHorn, in
# the same run (bench/python_throughput.py). Builds the module and the loop in a Release build
# of the core alone (no Qt) in build/bench-python. A benchmark, not a test.
#
#   scripts/bench-python.sh [--designs N] [--rounds N]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_packages build-essential cmake ninja-build libbenchmark-dev
ensure_python_packages

build=build/bench-python
cmake --preset bench-python >/dev/null
cmake --build --preset bench-python --target varnoke_python varnoke_design_loop >/dev/null

PYTHONPATH="$build/python/stage" PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 bench/python_throughput.py "$build/bench/varnoke_design_loop" "$@"

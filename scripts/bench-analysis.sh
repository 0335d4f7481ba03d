#!/usr/bin/env bash
# What a horn does, as fast as it can be told: varnoke.analyze and varnoke-calc --analyze over
# 100 000 horns against a NumPy/SciPy implementation of the same definitions, in the same run
# (bench/analysis_vs_numpy.py). Builds the module and the program in the Release build of the
# core alone that bench-python.sh uses (build/bench-python). A benchmark, not a test.
#
#   scripts/bench-analysis.sh [--horns N] [--rounds N]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_packages build-essential cmake ninja-build libbenchmark-dev python3-scipy
ensure_python_packages

build=build/bench-python
cmake --preset bench-python >/dev/null
cmake --build --preset bench-python --target varnoke_python varnoke-calc varnoke_analysis_loop \
    >/dev/null

PYTHONPATH="$build/python/stage" PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 bench/analysis_vs_numpy.py "$build/cli/varnoke-calc" \
    --loop "$build/bench/varnoke_analysis_loop" "$@"

#!/usr/bin/env bash
# The horns sized for a job, as fast as the library sizes them: the exact gain, beamwidths, a
# dish's feed by taper and the best one, and a dish's figures, each over 10 000 seeded designs
# (the best feed over 100) in a bare C++ loop, against a SciPy implementation of the same
# definitions in the same run (bench/jobs_vs_scipy.py). Builds the loop in the Release build of
# the core alone that bench-cli.sh uses (build/bench-cli). A benchmark, not a test.
#
#   scripts/bench-jobs.sh [--designs N] [--best N] [--rounds N]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_packages build-essential cmake ninja-build libbenchmark-dev python3-scipy

build=build/bench-cli
cmake --preset bench-cli >/dev/null
cmake --build --preset bench-cli --target varnoke_jobs_loop >/dev/null

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 bench/jobs_vs_scipy.py "$build/bench/varnoke_jobs_loop" "$@"

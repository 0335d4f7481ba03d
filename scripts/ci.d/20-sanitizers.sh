#!/usr/bin/env bash
# The whole test suite again, every label included (the window tests on the offscreen platform),
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer. Any report aborts its
# test; leaks of libraries that are not ours are suppressed in scripts/lsan.supp.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

# clang, its sanitizer runtimes, and llvm-symbolizer for reports with file and line.
ensure_packages clang llvm
clang_major="$(clang++ -dumpversion | cut -d. -f1)"
if apt-cache show "libclang-rt-$clang_major-dev" >/dev/null 2>&1; then
    ensure_packages "libclang-rt-$clang_major-dev"
fi

export QT_QPA_PLATFORM=offscreen
cmake --workflow --preset asan

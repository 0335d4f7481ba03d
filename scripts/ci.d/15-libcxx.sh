#!/usr/bin/env bash
# The core, its tests and everything else that needs no Qt, built by clang on LLVM's libc++, the
# standard library of macOS and Xcode, which has features libstdc++ has not and lacks others
# (from_chars for double before LLVM 20). GoogleTest is compiled from source for it.
# Tests in: build/libcxx
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_libcxx_packages
stop_after_packages
cmake --workflow --preset libcxx

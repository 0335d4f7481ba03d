#!/usr/bin/env bash
# The whole test suite again, every label included (the window tests on the offscreen platform),
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer. Any report aborts its
# test; leaks of libraries that are not ours are suppressed in scripts/lsan.supp. The leak check
# finds dynamic TLS among the dynamic linker's allocations, not by intercepting __tls_get_addr
# (intercept_tls_get_addr=0 in the asan test preset): clang 14's interception recorded a bogus
# block for the window tests whenever XDG_CACHE_HOME was 17 characters or longer, and the check
# then crashed at exit.
# Tests in: build/asan
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_window_manager_test_packages
ensure_clang_packages
stop_after_packages

export QT_QPA_PLATFORM=offscreen
cmake --workflow --preset asan

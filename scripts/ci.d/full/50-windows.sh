#!/usr/bin/env bash
# 64-bit Windows Varnoke, cross-built here and tested under Wine: the core and window tests, the
# zip, the installer (installed, started, uninstalled) and the Windows screenshot. The first run
# on a machine builds qtbase for Windows (several minutes) and caches it; stage times are
# printed at the end.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../windows/build.sh"

#!/usr/bin/env bash
# The committed pictures must be exactly what their sources draw: redraws them and fails if any
# byte differs, which catches a source edited without rerunning assets/regenerate.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

bash assets/regenerate.sh
if ! git diff --quiet -- assets; then
    echo "assets/regenerate.sh changed committed files:" >&2
    git diff --stat -- assets >&2
    exit 1
fi
echo "The committed pictures match their sources."

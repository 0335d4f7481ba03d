#!/usr/bin/env bash
# Draws the Python page's pictures afresh from the build: runs each of its plotting examples
# with the module built in build/default (./scripts/test.sh or cmake --build --preset default)
# and saves what it draws as python-NAME.png in OUT_DIR, docs/ unless given:
#   docs/render-python-plots.sh [OUT_DIR]   (scripts/screenshots.sh python runs this)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
stage="$root/build/default/python/stage"
out="$(mkdir -p "${1:-$root/docs}" && cd "${1:-$root/docs}" && pwd)"
if [[ ! -f "$stage/varnoke/__init__.py" ]]; then
    echo "render-python-plots.sh: build the Python module first (cmake --build --preset default)" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
PYTHONPATH="$stage" MPLBACKEND=Agg /usr/bin/python3 - "$root/docs/python.md" <<'PY'
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
for block in re.findall(r"```python\n(.*?)```", page, re.DOTALL):
    if "savefig" in block:
        exec(compile(block, "docs/python.md", "exec"), {})
PY
for picture in *.png; do
    cp "$picture" "$out/python-$picture"
    echo "$out/python-$picture"
done

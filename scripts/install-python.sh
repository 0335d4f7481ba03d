#!/usr/bin/env bash
# Installs the Python module varnoke from this clone into a virtual environment, offline:
#
#   scripts/install-python.sh [FOLDER]     FOLDER defaults to ~/venvs/varnoke
#
# Its build requirements (setuptools, wheel, pybind11, a C++ compiler, Python's headers) and
# NumPy are Debian's packages, installed when missing as run.sh installs its own, so nothing is
# fetched from the Python Package Index. The environment is made by Debian's Python with
# --system-site-packages, so that it sees them whatever python3 comes first on PATH (a pyenv or
# conda one, or an activated environment of its own). An existing FOLDER is used when it sees
# them too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case "${1:-}" in
-h | --help)
    say "usage: scripts/install-python.sh [FOLDER]   (a virtual environment; default ~/venvs/varnoke)"
    exit 0
    ;;
esac
[ "$#" -le 1 ] || { say_error "usage: scripts/install-python.sh [FOLDER]"; exit 2; }
target="${1:-$HOME/venvs/varnoke}"
# A relative folder is the caller's, not the clone's.
[[ "$target" = /* ]] || target="$PWD/$target"
cd "$VARNOKE_ROOT"

ensure_packages build-essential
ensure_python_packages

if [ ! -e "$target/bin/python" ]; then
    /usr/bin/python3 -m venv --system-site-packages "$target"
fi
python="$target/bin/python"
if ! "$python" -c 'import numpy, pybind11, setuptools, wheel' 2>/dev/null; then
    say_error "%1 is a Python environment that does not see Debian's NumPy, pybind11 and setuptools. Give a new folder, or one made by /usr/bin/python3 -m venv --system-site-packages." "$target"
    exit 1
fi
PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 "$python" -m pip install --quiet \
    --no-build-isolation ./python
version="$("$python" -c 'import varnoke; print(varnoke.__version__)')"
say "varnoke %1 is installed in %2. Run %3, or activate it first: %4" "$version" "$target" \
    "$python" ". $target/bin/activate"

#!/usr/bin/env bash
# Builds the Debian package of Varnoke: a release build in build/package, made into
# build/package/dist/varnoke_<version>_<arch>.deb by CPack. Prints the package's path last.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
# CPack works out the package's dependencies with dpkg-shlibdeps, on the files that `file`
# calls dynamically linked ELF programs.
ensure_packages dpkg-dev file

build="${VARNOKE_PACKAGE_BUILD_DIR:-build/package}"
cmake --preset package -B "$build"
cmake --build "$build"

rm -rf "$build/dist"
cpack --config "$build/CPackConfig.cmake" -B "$build/dist"

debs=("$build"/dist/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "CPack did not make one .deb in $build/dist" >&2
    exit 1
fi
echo "Package: $(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")"

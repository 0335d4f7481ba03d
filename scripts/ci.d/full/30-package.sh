#!/usr/bin/env bash
# Packaging stage: runs the packaging checks with every validator installed, builds the .deb
# with scripts/package.sh, checks it, installs it into this machine, starts the installed
# program and purges the package again. Run by scripts/test.sh after the normal suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_packages desktop-file-utils appstream binutils-mingw-w64-x86-64 cpp libxml2-utils \
    dpkg-dev file
export QT_QPA_PLATFORM=offscreen

echo "-- Packaging checks of the default build, no skipping"
cmake --preset default >/dev/null
cmake --build --preset default
VARNOKE_REQUIRE_PACKAGING_TOOLS=1 \
    ctest --test-dir build/default -L packaging --no-tests=error --output-on-failure

# One run at a time may build the package and install it into the system.
exec 9>"${TMPDIR:-/tmp}/varnoke-package-stage.lock"
flock 9

echo "-- Building the package with scripts/package.sh"
build="$VARNOKE_ROOT/build/package"
VARNOKE_PACKAGE_BUILD_DIR="$build" scripts/package.sh | tee "$build.log"
deb="$(sed -n 's/^Package: //p' "$build.log" | tail -n 1)"
rm -f "$build.log"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id="$(cache_value VARNOKE_APP_ID)"
version="$(cache_value VARNOKE_PACKAGE_VERSION)"
IFS=';' read -r -a sizes <<<"$(cache_value VARNOKE_EYE_ICON_SIZES)"

echo "-- Checking $deb"
VARNOKE_REQUIRE_PACKAGING_TOOLS=1 \
    bash tests/packaging/check_deb.sh "$deb" "$app_id" "$version" "$VARNOKE_ROOT" "$build" "${sizes[@]}"

echo "-- Installing, starting and purging the package"
bash tests/packaging/check_deb_install.sh "$deb" "$app_id" "${sizes[@]}"

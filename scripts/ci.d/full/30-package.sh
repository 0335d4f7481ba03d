#!/usr/bin/env bash
# Packaging stage: builds the .deb with scripts/package.sh (a Release build in build/package),
# checks it, installs it into a throwaway root, starts the installed program and purges it
# again. The system's packages stay as they are, an installed varnoke included. The checks of
# the package contents of the default build run in the quick suite (00-default.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
ensure_packaging_check_packages
export QT_QPA_PLATFORM=offscreen

echo "-- Building the package with scripts/package.sh"
build="$VARNOKE_ROOT/build/package"
mkdir -p "$build"
VARNOKE_PACKAGE_BUILD_DIR="$build" scripts/package.sh | tee "$build/package.log"
deb="$(sed -n 's/^Package: //p' "$build/package.log" | tail -n 1)"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id="$(cache_value VARNOKE_APP_ID)"
version="$(cache_value VARNOKE_PACKAGE_VERSION)"
IFS=';' read -r -a sizes <<<"$(cache_value VARNOKE_EYE_ICON_SIZES)"

echo "-- Checking $deb"
VARNOKE_REQUIRE_PACKAGING_TOOLS=1 \
    bash tests/packaging/check_deb.sh "$deb" "$app_id" "$version" "$VARNOKE_ROOT" "$build" "${sizes[@]}"

echo "-- Installing, starting and purging the package in a throwaway root"
VARNOKE_REQUIRE_PACKAGING_TOOLS=1 \
    bash tests/packaging/check_deb_install.sh "$deb" "$app_id" "${sizes[@]}"

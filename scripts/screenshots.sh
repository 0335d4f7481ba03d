#!/usr/bin/env bash
# Renders the documentation's screenshot of the window, filled in with the worked example, from
# the build (build/default, built first when needed):
#   scripts/screenshots.sh           renders docs/screenshot.png in place; commit it after a
#                                    change to the window or its pictures.
#   scripts/screenshots.sh OUT_DIR   renders into OUT_DIR and leaves docs/ alone
#                                    (scripts/ci.d/full/10-assets.sh compares the two).
# docs/screenshot-windows.png is the Windows build's (scripts/windows/build.sh --screenshot).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
cmake --preset default >/dev/null
cmake --build --preset default --target varnoke_screenshot >/dev/null

out="$VARNOKE_ROOT/docs"
if [ $# -gt 0 ]; then
    mkdir -p "$1"
    out="$(cd "$1" && pwd)"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Only Debian's packaged fonts, whatever the user has installed or configured, and the numbers
# in the C locale's form: another machine with the same packages draws the same pixels.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/usr/share/fonts</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work" LC_ALL=C.UTF-8 \
    FONTCONFIG_FILE="$work/fonts.conf" QT_QPA_PLATFORM=offscreen \
    build/default/tests/ui/varnoke_screenshot "$work/screenshot.png"
cp "$work/screenshot.png" "$out/screenshot.png"
echo "Rendered $out/screenshot.png"

#!/usr/bin/env bash
# Renders the documents' pictures afresh from the builds, each the way its page describes:
#   scripts/screenshots.sh [PICTURES]... [OUT_DIR]
#     window   docs/screenshot.png: the window with the worked example (build/default, offscreen,
#              Debian's packaged fonts only)
#     export   docs/export-stl.png, docs/export-svg-page.png and docs/export-svg-page-zh.png
#              (docs/render-export-pictures.sh)
#     python   docs/python-*.png: the Python page's plots (docs/render-python-plots.sh)
#     web      docs/screenshot-web.png, docs/screenshot-web-phone.png,
#              docs/screenshot-web-export.png and docs/screenshot-web-jobs.png: the page in
#              Chromium, wide, as on a phone, its 导出 section and its 按用途设计 with a dish's
#              feed (scripts/web/build.sh, web/tests/screenshots.mjs)
#     windows  docs/screenshot-windows.png: the Windows build under Wine (scripts/windows/build.sh,
#              which cross-builds and tests everything first), only when named
# Without PICTURES it renders all but windows. The pictures land in docs/, to be committed after a
# change to what they show, or in OUT_DIR, leaving docs/ alone (scripts/ci.d/full/10-assets.sh
# compares the two).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

pictures=()
out="$VARNOKE_ROOT/docs"
for argument in "$@"; do
    case "$argument" in
    window | export | python | web | windows) pictures+=("$argument") ;;
    -*)
        echo "usage: scripts/screenshots.sh [window|export|python|web|windows]... [OUT_DIR]" >&2
        exit 2
        ;;
    *)
        mkdir -p "$argument"
        out="$(cd "$argument" && pwd)"
        ;;
    esac
done
[ "${#pictures[@]}" -gt 0 ] || pictures=(window export python web)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build_default() {
    ensure_build_packages
    cmake --preset default >/dev/null
    cmake --build --preset default --target "$@" >/dev/null
}

render_window() {
    build_default varnoke_screenshot
    # Only Debian's packaged fonts, whatever the user has installed or configured, and the
    # numbers in the C locale's form: another machine with the same packages draws the same pixels.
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
}

render_export() {
    build_default varnoke-calc
    bash docs/render-export-pictures.sh build/default/cli/varnoke-calc "$out"
}

render_python() {
    build_default varnoke_python
    bash docs/render-python-plots.sh "$out"
}

render_web() {
    ensure_web_test_packages
    bash scripts/web/build.sh >/dev/null
    local modules
    modules="$(install_page_test_modules)"
    mkdir -p "$work/web"
    node web/tests/screenshots.mjs "build/web/varnoke-$(project_version).html" "$modules" \
        "$work/web" chromium
    cp "$work/web/chromium-wide.png" "$out/screenshot-web.png"
    cp "$work/web/chromium-phone.png" "$out/screenshot-web-phone.png"
    cp "$work/web/chromium-export.png" "$out/screenshot-web-export.png"
    cp "$work/web/chromium-jobs.png" "$out/screenshot-web-jobs.png"
    echo "Rendered $out/screenshot-web.png, $out/screenshot-web-phone.png," \
        "$out/screenshot-web-export.png and $out/screenshot-web-jobs.png"
}

render_windows() {
    bash scripts/windows/build.sh
    cp build/windows/screenshot-windows.png "$out/screenshot-windows.png"
    echo "Rendered $out/screenshot-windows.png"
}

for picture in "${pictures[@]}"; do
    "render_$picture"
done

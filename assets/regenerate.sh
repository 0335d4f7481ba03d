#!/usr/bin/env bash
# Redraws every committed picture and icon in this folder from the sources in src/.
#   assets/regenerate.sh           redraws them in place; commit the results after changing a
#                                  source. Running it twice gives byte-identical files.
#   assets/regenerate.sh OUT_DIR   draws them into OUT_DIR instead and leaves this folder alone
#                                  (scripts/ci.d/full/10-assets.sh compares the two).
# Building the program embeds the committed files and never needs these tools.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/src"
source "$here/../scripts/lib.sh"

# The renderers, and the fonts the sources name (Nimbus Roman for the letters, Noto Sans CJK SC
# for the Chinese captions), so that another machine draws the same pixels.
ensure_packages librsvg2-bin imagemagick icnsutils fonts-urw-base35 fonts-noto-cjk

out="$here"
if [ $# -gt 0 ]; then
    mkdir -p "$1"
    out="$(cd "$1" && pwd)"
fi

# Debian's ImageMagick, by full path: a convert earlier on PATH may be something else.
convert=/usr/bin/convert

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export FONTCONFIG_FILE="$src/fonts.conf"
export XDG_CACHE_HOME="$work/cache"
# Pins the time that any tool might write into a file.
export SOURCE_DATE_EPOCH=0

# Rasterises an SVG at the given zoom into a PNG without any metadata.
render() { # source.svg zoom out.png
    rsvg-convert --zoom "$2" --format png "$1" -o "$work/raw.png"
    "$convert" "$work/raw.png" -strip -define png:exclude-chunks=date,time "$3"
}

# The pictures are JPEGs at quality 95 without chroma subsampling, so thin lines and coloured
# letters stay clean.
picture() { # name
    local zoom suffix
    for zoom in 1 2; do
        suffix=""
        [ "$zoom" = 2 ] && suffix="@2x"
        render "$src/$1.svg" "$zoom" "$work/$1.png"
        "$convert" "$work/$1.png" -background white -flatten -strip \
            -sampling-factor 1x1 -quality 95 "$out/$1$suffix.jpg"
    done
}

picture formula
picture horn
picture emblem

mkdir -p "$out/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png "$src/eye.svg" -o "$work/raw.png"
    "$convert" "$work/raw.png" -strip -define png:exclude-chunks=date,time \
        "$out/icons/eye-$size.png"
done

# The Windows icon: the classic 32 and 16 pixel images of 16 colours (4 bits per pixel) with a
# one-bit transparency mask, so alpha is cut at half, for the small places; then 48 pixels in
# full colour with alpha for Explorer's large icons, and 256 pixels, which the writer stores as
# PNG, for its extra large ones and high-density screens.
for size in 16 32; do
    "$convert" "$out/icons/eye-$size.png" -channel A -threshold 50% +channel \
        -dither None -colors 16 -strip "$work/eye-$size-16c.png"
done
# PaletteMatte makes the writer keep the palette of the small ones instead of widening them to
# 32 bits per pixel.
"$convert" \( "$work/eye-16-16c.png" "$work/eye-32-16c.png" -type PaletteMatte \) \
    \( "$out/icons/eye-48.png" "$out/icons/eye-256.png" -type TrueColorAlpha \) \
    -strip -define png:exclude-chunks=date,time "$out/eye.ico"

# The Windows installer's pictures, from the same eye: the header's (150 x 57, the eye at its
# right end) and the side picture of its first and last pages (164 x 314, the eye above a pale
# blue ground). Uncompressed 24-bit BMP version 3, which is what the installer can show.
rsvg-convert --width 48 --height 48 --format png "$src/eye.svg" -o "$work/eye-header.png"
"$convert" -size 150x57 xc:white "$work/eye-header.png" -gravity east -geometry +6+0 \
    -composite -alpha off -type TrueColor -strip "BMP3:$out/installer-header.bmp"
rsvg-convert --width 120 --height 120 --format png "$src/eye.svg" -o "$work/eye-side.png"
"$convert" -size 164x314 gradient:'#ffffff-#c9dcf2' "$work/eye-side.png" -gravity north \
    -geometry +0+40 -composite -alpha off -type TrueColor -strip "BMP3:$out/installer-side.bmp"

# macOS takes its application icon from an icns built of the full-colour PNGs.
png2icns "$work/eye.icns" "$out/icons/eye-16.png" "$out/icons/eye-32.png" \
    "$out/icons/eye-48.png" "$out/icons/eye-128.png" "$out/icons/eye-256.png" >/dev/null
mv "$work/eye.icns" "$out/eye.icns"

# The libraries and fonts that decide the pixels and the bytes written, with their versions:
# pictures drawn by the same ones must come out byte for byte the same.
renderers=(librsvg2-2 libcairo2 libpango-1.0-0 libharfbuzz0b libfreetype6 libfontconfig1
    libmagickcore-6.q16-6 libjpeg62-turbo libpng16-16 zlib1g icnsutils libopenjp2-7
    fonts-urw-base35 fonts-noto-cjk)
for pkg in "${renderers[@]}"; do
    printf '%s %s\n' "$pkg" "$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || echo none)"
done >"$out/renderers.txt"

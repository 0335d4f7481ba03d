#!/usr/bin/env bash
# Redraws every committed picture and icon in this folder from the sources in src/.
# Run it after changing a source and commit the results; building the program embeds the
# committed files and never needs these tools. Running it twice gives byte-identical files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/src"

# The renderers, and the fonts the sources name (Nimbus Roman for the letters, Noto Sans CJK SC
# for the Chinese captions), so that another machine draws the same pixels.
packages=(librsvg2-bin imagemagick icnsutils fonts-urw-base35 fonts-noto-cjk)
missing=()
for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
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
            -sampling-factor 1x1 -quality 95 "$here/$1$suffix.jpg"
    done
}

picture formula
picture horn
picture emblem

mkdir -p "$here/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png "$src/eye.svg" -o "$work/raw.png"
    "$convert" "$work/raw.png" -strip -define png:exclude-chunks=date,time \
        "$here/icons/eye-$size.png"
done

# The Windows icon keeps the classic form: 32 and 16 pixel images of 16 colours (4 bits per
# pixel) with a one-bit transparency mask, so alpha is cut at half.
for size in 16 32; do
    "$convert" "$here/icons/eye-$size.png" -channel A -threshold 50% +channel \
        -dither None -colors 16 -strip "$work/eye-$size-16c.png"
done
# PaletteMatte makes the writer keep the palette instead of widening to 32 bits per pixel.
"$convert" "$work/eye-16-16c.png" "$work/eye-32-16c.png" -type PaletteMatte -strip "$here/eye.ico"

# macOS takes its application icon from an icns built of the full-colour PNGs.
png2icns "$work/eye.icns" "$here/icons/eye-16.png" "$here/icons/eye-32.png" \
    "$here/icons/eye-48.png" "$here/icons/eye-128.png" "$here/icons/eye-256.png" >/dev/null
mv "$work/eye.icns" "$here/eye.icns"

#!/usr/bin/env bash
# The committed pictures must be what their sources draw, which catches a source edited without
# rerunning assets/regenerate.sh. Draws them afresh into a temporary folder (assets/ stays as it
# is; no git needed) and compares them with the committed ones by their decoded pixels: the same
# size and frames exactly, colours within a small tolerance. Where the renderers are the ones
# the committed pictures were drawn with (assets/renderers.txt), the bytes must match as well.
# The documents' pictures of the window, the export and the Python plots, rendered afresh from
# the build by scripts/screenshots.sh, must match those in docs/ within the same tolerance.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../lib.sh"
cd "$VARNOKE_ROOT"

# The tolerance where renderers differ: other libjpeg or librsvg releases round colours and
# smooth edges a little differently, and may shift an edge by a fraction of a pixel, while an
# edited source moves, recolours or reshapes whole strokes. So no pixel may be off by more
# than stroke_fuzz (a stroke moved, added or taken away turns ink into paper), at most a few
# pixels by more than pixel_fuzz, and the root-mean-square error must stay small. Each share
# is of the full colour scale.
stroke_fuzz=40%
pixel_fuzz=10%
most_differing_pixels_percent=2
most_rms_error=0.03

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash assets/regenerate.sh "$work/drawn" >/dev/null

same_renderers=1
if ! cmp -s assets/renderers.txt "$work/drawn/renderers.txt"; then
    same_renderers=0
    echo "The renderers here differ from those that drew the committed pictures; comparing"
    echo "pixels only:"
    diff assets/renderers.txt "$work/drawn/renderers.txt" | sed -n 's/^[<>] /    /p' || true
fi


# The frames of an image file, one "WIDTHxHEIGHT" a line.
frames() { identify -format '%wx%h\n' "$1"; }

# compare_frame COMMITTED DRAWN NAME: fails NAME when the two single images differ beyond the
# tolerance. `compare` exits 1 for "different", which is for us to judge.
compare_frame() {
    local pixels strokes differing rms
    pixels="$(identify -format '%[fx:w*h]' "$1")"
    strokes="$(compare -metric AE -fuzz "$stroke_fuzz" "$1" "$2" null: 2>&1 || true)"
    differing="$(compare -metric AE -fuzz "$pixel_fuzz" "$1" "$2" null: 2>&1 || true)"
    rms="$(compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true)"
    if ! awk -v s="$strokes" -v d="$differing" -v n="$pixels" -v r="$rms" \
        -v most="$most_differing_pixels_percent" -v most_rms="$most_rms_error" '
        function count(x) { return x ~ /^[0-9.e+]+$/ }
        BEGIN { exit !(count(s) && count(d) && r != "" && s == 0 && d * 100 <= most * n &&
                       r <= most_rms) }'; then
        fail "$3: of $pixels pixels $strokes differ by more than $stroke_fuzz and $differing by" \
            "more than $pixel_fuzz; RMS error $rms"
    fi
}

# compare_image COMMITTED DRAWN NAME: every frame of the two files, in order.
compare_image() {
    local committed_frames drawn_frames i count
    committed_frames="$(frames "$1")"
    drawn_frames="$(frames "$2")"
    if [ "$committed_frames" != "$drawn_frames" ]; then
        fail "$3: frames $(echo $committed_frames), drawn $(echo $drawn_frames)"
        return
    fi
    count="$(wc -l <<<"$committed_frames")"
    for ((i = 0; i < count; i++)); do
        compare_frame "$1[$i]" "$2[$i]" "$3 frame $i"
    done
}

# ImageMagick cannot read icns; icns2png takes out each image as a PNG.
compare_icns() { # COMMITTED DRAWN NAME
    mkdir -p "$work/icns/committed" "$work/icns/drawn"
    icns2png -x -o "$work/icns/committed" "$1" >/dev/null
    icns2png -x -o "$work/icns/drawn" "$2" >/dev/null
    local committed_list drawn_list image
    committed_list="$(cd "$work/icns/committed" && ls)"
    drawn_list="$(cd "$work/icns/drawn" && ls)"
    if [ "$committed_list" != "$drawn_list" ]; then
        fail "$3: holds $(echo $committed_list), drawn $(echo $drawn_list)"
        return
    fi
    for image in $committed_list; do
        compare_image "$work/icns/committed/$image" "$work/icns/drawn/$image" "$3 $image"
    done
}

committed="$(find assets -path assets/src -prune -o -type f \( -name '*.jpg' -o -name '*.png' \
    -o -name '*.ico' -o -name '*.icns' -o -name '*.bmp' \) -printf '%P\n' | LC_ALL=C sort)"
drawn="$(cd "$work/drawn" && find . -type f ! -name renderers.txt -printf '%P\n' | LC_ALL=C sort)"
if [ "$committed" != "$drawn" ]; then
    fail "the committed pictures are not the ones regenerate.sh draws:"
    diff <(echo "$committed") <(echo "$drawn") | sed -n 's/^</    committed only:/p; s/^>/    drawn only:/p' >&2
fi

for name in $committed; do
    [ -f "$work/drawn/$name" ] || continue
    if [ "$same_renderers" -eq 1 ] && ! cmp -s "assets/$name" "$work/drawn/$name"; then
        fail "$name: the same renderers drew other bytes"
    fi
    case "$name" in
    *.icns) compare_icns "assets/$name" "$work/drawn/$name" "$name" ;;
    *) compare_image "assets/$name" "$work/drawn/$name" "$name" ;;
    esac
done

pictures_failures=$failures
# A change to the window, the export or the Python module's plots without new pictures of them
# shows here. The page's and the Windows build's need browsers and Wine, which later stages
# install; scripts/screenshots.sh renders those on request.
bash scripts/screenshots.sh window export python "$work/screens" >/dev/null
for drawn in "$work/screens"/*.png; do
    compare_image "docs/${drawn##*/}" "$drawn" "docs/${drawn##*/}"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures difference(s):" >&2
    [ "$pictures_failures" -eq 0 ] ||
        echo "    run assets/regenerate.sh and commit the pictures it draws" >&2
    [ "$failures" -eq "$pictures_failures" ] ||
        echo "    run scripts/screenshots.sh window export python and commit what it renders" >&2
    exit 1
fi
if [ "$same_renderers" -eq 1 ]; then
    echo "The committed pictures are what their sources draw, byte for byte."
else
    echo "The committed pictures match what their sources draw here, within the tolerance."
fi
echo "The documents' pictures of the window, the export and the plots match what the build renders,"
echo "within the tolerance."

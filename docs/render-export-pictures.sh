#!/usr/bin/env bash
# Draws the export page's pictures of varnoke-calc --export: the worked example's STL solid, shaded
# by matplotlib from the facets in the file, and the first page of its SVG walls by librsvg, in
# English and, with 8 mm glue tabs, in Chinese (the labels need a CJK font: fonts-noto-cjk).
#   docs/render-export-pictures.sh PROGRAM [OUT_DIR]   (PROGRAM: a built varnoke-calc; the
#   pictures go to OUT_DIR, docs/ unless given; scripts/screenshots.sh export runs this)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../scripts/lib.sh"
ensure_packages python3-matplotlib python3-numpy librsvg2-bin fonts-noto-cjk
program="$1"
out="${2:-$here}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
design=(--a 22.86 --b 10.16 --freq 10 --gain 100 --wall 2)
"$program" "${design[@]}" --export stl --output "$work/horn.stl"
"$program" "${design[@]}" --export svg --lang en --output "$work/horn.svg"
"$program" "${design[@]}" --export svg --lang zh --tabs 8 --output "$work/horn-zh.svg"

for name in horn:export-svg-page horn-zh:export-svg-page-zh; do
    rsvg-convert --format png --dpi-x 60 --dpi-y 60 --page-width 210mm --page-height 297mm \
        --background-color white "$work/${name%%:*}.svg" -o "$out/${name#*:}.png"
done

SOURCE_DATE_EPOCH=0 /usr/bin/python3 - "$work/horn.stl" "$out/export-stl.png" <<'PYTHON'
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
from mpl_toolkits.mplot3d.art3d import Poly3DCollection

data = open(sys.argv[1], "rb").read()
count = int.from_bytes(data[80:84], "little")
record = np.dtype([("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attribute", "<u2")])
facets = np.frombuffer(data, dtype=record, count=count, offset=84)
light = np.array([0.4, -0.5, 0.75])
light /= np.linalg.norm(light)
shade = 0.35 + 0.6 * np.clip(facets["normal"] @ light, 0, 1)
colours = [(0.55 * s, 0.62 * s, 0.72 * s) for s in shade]

figure = plt.figure(figsize=(6, 4.5), dpi=100)
axes = figure.add_subplot(projection="3d")
# The horn's axis (z in the file) drawn left to right.
corners = facets["corners"][:, :, [2, 0, 1]]
axes.add_collection3d(Poly3DCollection(corners, facecolors=colours, edgecolors=(0.2, 0.2, 0.2),
                                       linewidths=0.4))
low, high = corners.reshape(-1, 3).min(axis=0), corners.reshape(-1, 3).max(axis=0)
centre, half = (low + high) / 2, (high - low).max() / 2
for setter, c in zip((axes.set_xlim, axes.set_ylim, axes.set_zlim), centre):
    setter(c - half, c + half)
axes.set_box_aspect((1, 1, 1))
axes.view_init(elev=22, azim=-58)
axes.set_xlabel("axis z, mm")
axes.set_ylabel("x, mm")
axes.set_zlabel("y, mm")
axes.set_title("varnoke-calc --export stl: the worked example, 2 mm walls", fontsize=10)
figure.tight_layout()
figure.savefig(sys.argv[2], metadata={"Software": None})
PYTHON
echo "Drew $out/export-stl.png, $out/export-svg-page.png and $out/export-svg-page-zh.png"

#!/usr/bin/env bash
# The files varnoke-calc --export writes, read back by other programs: the STL by admesh, the
# SVG by an XML parser, the openEMS model by openEMS itself (set up, not simulated). Each is
# checked against the horn's analytic dimensions, computed here from the design's printed
# results.
#   export_files_test.sh PROGRAM stl|svg|openems WORKDIR
set -uo pipefail
program="$1" kind="$2" work="$3"
python=/usr/bin/python3
rm -rf "$work" && mkdir -p "$work" || exit 1

# The designs: inputs, then the export options. Walls and lengths vary so that a mix-up of
# a with b, of L with L_corrected, or of the wall with the inner size shows.
designs=(
    "22.86 10.16 10 100|--wall 1"
    "22.86 10.16 10 31.6|--wall 2.5 --length corrected"
    "15.799 7.899 15 200|--wall 0.8"
)

skip() { echo "SKIPPED: $*" >&2; exit 77; }
[ -x "$python" ] || skip "$python is missing"
case "$kind" in
stl) command -v admesh >/dev/null 2>&1 || skip "admesh is not installed (Debian package admesh)" ;;
openems) "$python" -c 'import openEMS, CSXCAD' 2>/dev/null ||
    skip "openEMS's Python modules are not installed (Debian packages openems, python3-openems)" ;;
esac

# openEMS takes seconds to set up a model, and what it makes of one depends on nothing but the
# script's bytes, its arguments and openEMS itself, while the suite exports the same bytes once
# for every build it tests. Where VARNOKE_ORACLE_CACHE names a folder, a set-up that succeeded
# is kept there, its log and the geometry it wrote, under a hash of all three; the checks below
# read a kept one as they read a fresh one.
setup_key() { # SCRIPT MESH_ARGUMENT...
    local script="$1"
    shift
    {
        cat "$script"
        echo "--dry-run $* --threads 2"
        dpkg-query -W -f='${Package} ${Version}\n' openems python3-openems
    } | sha256sum | cut -c1-32
}
kept_setup() { # SCRIPT WORK_PREFIX MESH_ARGUMENT...
    [ -n "${VARNOKE_ORACLE_CACHE:-}" ] || return 1
    local script="$1" prefix="$2" key
    shift 2
    key="$(setup_key "$script" "$@")" || return 1
    local kept="$VARNOKE_ORACLE_CACHE/openems-setup/$key"
    [ -f "$kept/log" ] && [ -f "$kept/geometry.xml" ] || return 1
    mkdir -p "$prefix.run" && cp "$kept/log" "$prefix.log" && cp "$kept/geometry.xml" "$prefix.run/"
}
keep_setup() { # SCRIPT WORK_PREFIX MESH_ARGUMENT...
    [ -n "${VARNOKE_ORACLE_CACHE:-}" ] || return 0
    local script="$1" prefix="$2" key
    shift 2
    key="$(setup_key "$script" "$@")" || return 0
    local folder="$VARNOKE_ORACLE_CACHE/openems-setup"
    mkdir -p "$folder" || return 0
    # Made whole beside the cache, then renamed, so that a reader never sees half of one.
    local part
    part="$(mktemp -d "$folder/.part.XXXXXX")" || return 0
    cp "$prefix.log" "$part/log" && cp "$prefix.run/geometry.xml" "$part/" &&
        mv -T "$part" "$folder/$key" 2>/dev/null || rm -rf "$part"
}

failures=0
number=0
for design in "${designs[@]}"; do
    number=$((number + 1))
    read -r a b freq gain <<<"${design%%|*}"
    read -r -a options <<<"${design#*|}"
    # The third design's drawing goes on A3; the second has Chinese labels and glue tabs.
    page_options=()
    [ "$kind" = svg ] && [ "$number" -eq 3 ] && page_options=(--page a3)
    [ "$kind" = svg ] && [ "$number" -eq 2 ] && page_options=(--lang zh --tabs 12)
    inputs=(--a "$a" --b "$b" --freq "$freq" --gain "$gain")
    # The design's own numbers, and the feed length and wall from the model's parameters.
    results="$("$program" "${inputs[@]}" --format csv | tail -n 1)" || exit 1
    "$program" "${inputs[@]}" "${options[@]}" --export openems --output "$work/$number.py" || exit 1
    feed="$(sed -n 's/^FEED_LENGTH = //p' "$work/$number.py")"
    file="$work/$number.$kind"
    [ "$kind" = openems ] && file="$work/$number.py"
    if [ "$kind" != openems ]; then
        "$program" "${inputs[@]}" "${options[@]}" "${page_options[@]}" --export "$kind" --output "$file" || {
            echo "FAIL: design $number: export $kind failed" >&2
            failures=$((failures + 1))
            continue
        }
    fi
    if [ "$kind" = stl ]; then
        admesh "$file" >"$work/$number.admesh" 2>&1 || {
            echo "FAIL: admesh cannot read design $number" >&2
            failures=$((failures + 1))
            continue
        }
    fi
    if [ "$kind" = openems ]; then
        # The default mesh for the first design; coarser ones, quicker to set up, for the others.
        mesh=()
        [ "$number" -gt 1 ] && mesh=(--cells 12 --e-plane-cells 30)
        if ! kept_setup "$file" "$work/$number" "${mesh[@]}"; then
            "$python" "$file" --dry-run "${mesh[@]}" --threads 2 --workdir "$work/$number.run" \
                >"$work/$number.log" 2>&1 || {
                echo "FAIL: design $number: the model does not build:" >&2
                tail -n 20 "$work/$number.log" >&2
                failures=$((failures + 1))
                continue
            }
            keep_setup "$file" "$work/$number" "${mesh[@]}"
        fi
    fi
    "$python" - "$kind" "$work" "$number" "$results" "$feed" "${options[@]}" "${page_options[@]}" <<'PYTHON' || failures=$((failures + 1))
import math
import re
import sys
import xml.etree.ElementTree as ET

kind, work, number, results, feed = sys.argv[1:6]
options = sys.argv[6:]
fields = results.split(",")
a, b, freq, gain = map(float, fields[:4])
A, B, RH, RE, L, ratio, L_corrected = map(float, fields[4:11])
wall = float(options[options.index("--wall") + 1])
P = L_corrected if "corrected" in options else L
F = float(feed)
errors = []


def close(what, got, wanted, tolerance):
    if not abs(got - wanted) <= tolerance:
        errors.append("%s is %.9g, not %.9g" % (what, got, wanted))


if kind == "stl":
    report = open("%s/%s.admesh" % (work, number)).read()

    def stat(name):
        found = re.search(re.escape(name) + r"\s*[:=]\s*(-?[0-9.]+)", report)
        if not found:
            errors.append("admesh does not report " + name)
            return float("nan")
        return float(found.group(1))

    # Watertight and manifold: admesh had nothing to mend, join or turn.
    for name in ("Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                 "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"):
        close(name, stat(name), 0, 0)
    close("Number of parts", stat("Number of parts"), 1, 0)
    volume = P * (wall * (a + A + b + B) + 4 * wall ** 2) + F * (2 * wall * (a + b) + 4 * wall ** 2)
    close("the volume", stat("Volume"), volume, 2e-5 * volume)
    close("Max X", stat("Max X"), A / 2 + wall, 1e-4)
    close("Max Y", stat("Max Y"), B / 2 + wall, 1e-4)
    close("Min Z", stat("Min Z"), -F, 1e-4)
    close("Max Z", stat("Max Z"), P, 1e-4)

elif kind == "svg":
    svg = "{http://www.w3.org/2000/svg}"
    root = ET.parse("%s/%s.svg" % (work, number)).getroot()
    width_mm = float(root.get("width").removesuffix("mm"))
    height_mm = float(root.get("height").removesuffix("mm"))
    box = [float(v) for v in root.get("viewBox").split()]
    close("user units per mm across", box[2] / width_mm, 1, 1e-12)
    close("user units per mm down", box[3] / height_mm, 1, 1e-12)
    page_width, page_height = (297, 420) if "a3" in options else (210, 297)
    close("the page width", width_mm, page_width, 1e-9)
    close("the stack of whole pages", height_mm / page_height, round(height_mm / page_height), 1e-9)
    broad = math.hypot(P, (B - b) / 2)
    narrow = math.hypot(P, (A - a) / 2)
    # Each wall as (feed width, aperture width, slant length): its edges' analytic lengths.
    wanted = sorted([(a, A, broad)] * 2 + [(b, B, narrow)] * 2)
    found = []
    outlines = {}
    for piece in root.iter(svg + "g"):
        polygon = piece.find(svg + "polygon[@class='outline']")
        if polygon is None:
            continue
        points = [tuple(map(float, p.split(","))) for p in polygon.get("points").split()]
        # A tab's three outer corners follow the aperture's right-hand corner in the place of the
        # throat's; the wall's own outline has that corner back, on the tab's fold line.
        wall_points = points
        if "--tabs" in options:
            tab = float(options[options.index("--tabs") + 1])
            fold = piece.find(svg + "polyline[@class='fold']")
            if fold is None or len(points) != 8:
                errors.append("%s: no tab with its fold line" % piece.get("id"))
                continue
            fold_points = [tuple(map(float, p.split(","))) for p in fold.get("points").split()]
            feed_x = fold_points[-1][0]
            close(piece.get("id") + " tab width beside the feed", points[4][0] - feed_x, tab, 2e-3)
            wall_points = points[:2] + [fold_points[1]] + points[5:]
        edges = [math.dist(p, q) for p, q in zip(wall_points, wall_points[1:] + wall_points[:1])]
        if len(edges) != 6:
            errors.append("%s has %d edges, not 6" % (piece.get("id"), len(edges)))
            continue
        aperture, slant_edge, feed_side, feed_end, feed_side2, slant_edge2 = edges
        feed_width = feed_end
        close(piece.get("id") + " feed sides", feed_side, F, 2e-3)
        close(piece.get("id") + " other feed side", feed_side2, F, 2e-3)
        close(piece.get("id") + " symmetric flare", slant_edge, slant_edge2, 2e-3)
        height = math.sqrt(slant_edge ** 2 - ((aperture - feed_width) / 2) ** 2)
        found.append((feed_width, aperture, height))
        outlines[piece.get("id")] = points
    for got, want in zip(sorted(found), wanted):
        for name, g, w in zip(("feed width", "aperture width", "unfolded flare length"), got, want):
            close(name, g, w, 3e-3)
    if len(found) != len(wanted):
        errors.append("%d wall outlines, not the four walls" % len(found))
    # Every page: a 100 mm check bar at page scale, and its drawing at 1:1.
    pages = [g for g in root.iter(svg + "g") if g.get("class") == "page"]
    bars = [l for l in root.iter(svg + "line") if l.get("class") == "check-bar"]
    if len(bars) != len(pages) or not pages:
        errors.append("%d check bars on %d pages" % (len(bars), len(pages)))
    for bar in bars:
        close("the check bar", float(bar.get("x2")) - float(bar.get("x1")), 100, 1e-9)
    covered = {}
    for page in pages:
        for view in page.iter(svg + "svg"):
            v = [float(x) for x in view.get("viewBox").split()]
            close("a page's drawing scale", float(view.get("width")) / v[2], 1, 1e-12)
            close("a page's drawing scale", float(view.get("height")) / v[3], 1, 1e-12)
            use = view.find(svg + "use")
            covered.setdefault(use.get("href").lstrip("#"), []).append(v)
    # The pages of each wall between them show all of its outline.
    for piece, points in outlines.items():
        for x, y in points:
            if not any(v[0] <= x <= v[0] + v[2] and v[1] <= y <= v[1] + v[3]
                       for v in covered.get(piece, [])):
                errors.append("%s: the corner %.1f,%.1f is on no page" % (piece, x, y))

else:
    log = open("%s/%s.log" % (work, number)).read()
    if "Unused primitive" in log:
        errors.append("the engine dropped some of the walls: Unused primitive")
    root = ET.parse("%s/%s.run/geometry.xml" % (work, number)).getroot()
    grid = root.find(".//RectilinearGrid")
    lines = {axis: [float(v) for v in grid.find(axis + "Lines").text.split(",")] for axis in "XYZ"}

    def corners(box):
        p1, p2 = box.find("P1"), box.find("P2")
        return [(min(float(p1.get(k)), float(p2.get(k))), max(float(p1.get(k)), float(p2.get(k))))
                for k in "XYZ"]

    metal = [corners(box) for box in root.find(".//Metal").iter("Box")]
    def cell_at(axis, value):
        ls = lines[axis]
        return max(q - p for p, q in zip(ls, ls[1:]) if p - 1e-9 <= value <= q + 1e-9)

    # The model keeps whole micrometres, so positions hold to half of one.
    # Per stretch along the axis: the walls' inner faces (x, y) and their thickness.
    sections = {}
    for (x0, x1), (y0, y1), (z0, z1) in metal:
        key = (round(z0, 5), round(z1, 5))
        section = sections.setdefault(key, {"x": [], "y": []})
        if x1 - x0 < y1 - y0:
            section["x"].append((x0, x1))
        else:
            section["y"].append((y0, y1))
    stretches = sorted(sections)
    # No slit at a step: each section's walls reach the next one's inner faces.
    for here, after in zip(stretches, stretches[1:]):
        for axis in ("x", "y"):
            reach = max(high for low, high in sections[here][axis])
            face = min(low for low, high in sections[after][axis] if low > 0)
            if reach < face - 6e-4:
                errors.append("a slit across %s at z %.3f: the wall reaches %.4f, the next face %.4f"
                              % (axis, here[1], reach, face))
    close("the feed's end", stretches[0][0], -F, 6e-4)
    for (z0, z1), (z1_next, _) in zip(stretches, stretches[1:]):
        close("the walls' gapless run along the axis at %.3f" % z1, z1_next, z1, 6e-4)
    close("the aperture plane", stretches[-1][1], P, 6e-4)
    for (z0, z1) in stretches:
        section = sections[(z0, z1)]
        middle = max(0.0, (z0 + z1) / 2)
        X = a + (A - a) * middle / P if z1 > 1e-9 else a
        Y = b + (B - b) * middle / P if z1 > 1e-9 else b
        for axis, inner, walls in (("X", X, section["x"]), ("Y", Y, section["y"])):
            if len(walls) != 2:
                errors.append("%d walls across %s at z %.3f" % (len(walls), axis, z0))
                continue
            # The inner face may sit on the nearest mesh line, half a cell at most away.
            tolerance = 6e-4 if z1 <= 1e-9 else cell_at(axis, inner / 2) / 2 + 6e-4
            for low, high in walls:
                face = low if low > 0 else -high
                close("the inner face across %s at z %.3f" % (axis, z0), face, inner / 2, tolerance)
                # As thick as the wall, or to the next section's face where a step is deeper.
                thickness = high - low
                if not wall - 6e-4 <= thickness <= wall + cell_at(axis, inner / 2) + 6e-4:
                    errors.append("the wall across %s at z %.3f is %.6f thick, not %.6f"
                                  % (axis, z0, thickness, wall))
    # The port's planes lie on mesh lines, or the engine drops the excitation.
    for prop in ("Excitation", "ProbeBox"):
        for box in root.iter(prop if prop != "ProbeBox" else "Probe"):
            for b_ in box.iter("Box"):
                for zs in corners(b_)[2]:
                    if min(abs(zs - line) for line in lines["Z"]) > 1e-6:
                        errors.append("a port plane at z %.6f is off the mesh" % zs)

for error in errors:
    print("FAIL: design %s (%s): %s" % (number, kind, error), file=sys.stderr)
sys.exit(1 if errors else 0)
PYTHON
done

# The simulation script speaks its reader's language when it runs, as the program does: its
# help and its printout in Chinese under a Chinese locale, in English otherwise; the JSON line
# keeps its keys.
if [ "$kind" = openems ]; then
    for language in zh en; do
        if [ "$language" = zh ]; then
            reader=(LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8)
            said=("用 openEMS 仿真这个喇叭。" "网格：" "试运行：模型已建在 ")
        else
            reader=(LC_ALL=C.UTF-8)
            said=("Simulate this horn with openEMS." "mesh: " "dry run: model built in ")
        fi
        env "${reader[@]}" "$python" "$work/2.py" --help >"$work/help.$language" 2>&1
        env "${reader[@]}" "$python" "$work/2.py" --dry-run --cells 12 --e-plane-cells 30 \
            --threads 2 --workdir "$work/language.run" >"$work/dry.$language" 2>&1
        grep -qF "${said[0]}" "$work/help.$language" ||
            { echo "FAIL: the script's help in $language: $(head -c 300 "$work/help.$language")" >&2; failures=$((failures + 1)); }
        for line in "${said[@]:1}"; do
            grep -qF "$line" "$work/dry.$language" ||
                { echo "FAIL: the script's '$line' in $language: $(cat "$work/dry.$language")" >&2; failures=$((failures + 1)); }
        done
    done
fi
[ "$failures" -eq 0 ] || exit 1
echo "All checks passed."

#!/usr/bin/env bash
# The horns checked by physics, exported with --export openems and simulated by openEMS:
# - the worked example (20 dBi wanted by the sizing rule): its directivity and gain within
#   0.5 dB of 20 dBi, the gain not above the directivity (the walls are lossless), S11 below
#   -15 dB; its horn simulated at the band's edges, 8.2 and 12.4 GHz, as well, and
#   varnoke-calc --analyze's directivity and half-power beamwidths at the three frequencies
#   within 1 dB and 2.5 degrees of openEMS's;
# - a 15 dBi design, reported beside it;
# - the horn that really has 20 dBi (--exact --gain 100): its directivity within 0.3 dB of it;
# - the 10 dB feed for a dish of f/D 0.6 (--dish 0.6): openEMS's E- and H-plane levels at the
#   dish's edge within 3 dB of -10 dB, and the dish's efficiency from openEMS's patterns, by
#   the model's integrals (the script's --dish), within 0.08 of the model's.
# The gain is the directivity less the mismatch: the power the port counts as accepted reads
# some 8 % below what the far field carries. Prints the figures and each run's time.
#   VARNOKE_PHYSICS_THREADS  engine threads (default: the cores the stage may use)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../lib.sh"
cd "$VARNOKE_ROOT"

ensure_packages build-essential cmake ninja-build libfast-float-dev openems python3-openems \
    python3-numpy python3-h5py
started_stage=$SECONDS

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# varnoke-calc alone, without the window or the tests, in build/physics.
cmake --preset physics >/dev/null
cmake --build --preset physics --target varnoke-calc >/dev/null
program="$VARNOKE_ROOT/build/physics/cli/varnoke-calc"

# The simulations run side by side, two at a time where there are two cores or more, the
# cores shared among them: on two cores, two runs of one thread each beside each other take a
# fifth to a quarter less time than one after the other on two threads (docs/export.md).
# openEMS's own "every core" would be every core of the machine, whatever the stage was given.
cores="$(nproc)"
lanes=$((cores >= 2 ? 2 : 1))
threads="${VARNOKE_PHYSICS_THREADS:-$((cores / lanes))}"
# The coarsest mesh whose directivity stays within 0.3 dB of a fine one's (the mesh study in
# docs/export.md): cells per wavelength along the broad-wall axis and the axis, and across the
# E-plane.
mesh=(--cells 15 --e-plane-cells 45)
wr90=(--a 22.86 --b 10.16 --freq 10)
failures=0

# simulate NAME VARNOKE-CALC-OPTIONS... [-- SCRIPT-OPTIONS...]: exports the horn those options
# make and simulates it; the figures are kept in $work/NAME.json, what it says in
# $work/NAME.said and a failure in $work/NAME.failed.
simulate() {
    local name="$1"
    shift
    local sizing=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        sizing+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local script="$work/$name.py"
    local started=$SECONDS
    if ! "$program" "${sizing[@]}" --export openems --output "$script" >"$work/$name.log" 2>&1 ||
        ! /usr/bin/python3 "$script" "${mesh[@]}" "$@" --threads "$threads" \
            --workdir "$work/$name" >>"$work/$name.log" 2>&1; then
        {
            echo "FAIL: $name: the simulation failed:"
            tail -n 30 "$work/$name.log"
        } >"$work/$name.failed"
        return
    fi
    grep '^{' "$work/$name.log" | tail -n 1 >"$work/$name.json"
    echo "$name: simulated in $((SECONDS - started)) s: $(cat "$work/$name.json")" >"$work/$name.said"
    # The engine's files are large; the figures are all that is kept.
    rm -rf "${work:?}/$name"
}

# The longest first, so that the two lanes end together.
runs=(
    "worked-example-12.4|${wr90[*]} --gain 100 -- --frequency 12.4"
    "worked-example|${wr90[*]} --gain 100"
    "exact-gain|${wr90[*]} --gain 100 --exact"
    "worked-example-8.2|${wr90[*]} --gain 100 -- --frequency 8.2"
    "15-dBi|${wr90[*]} --gain 31.6"
    "dish-feed|${wr90[*]} --dish 0.6 -- --dish 0.6"
)
for run in "${runs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$lanes" ]; do
        wait -n || true
    done
    read -r -a arguments <<<"${run#*|}"
    simulate "${run%%|*}" "${arguments[@]}" &
done
wait
for run in "${runs[@]}"; do
    name="${run%%|*}"
    if [ -f "$work/$name.failed" ]; then
        cat "$work/$name.failed" >&2
        failures=$((failures + 1))
    else
        cat "$work/$name.said"
    fi
done

# The aperture model's figures for the same horns (P = L for the sized ones, as exported).
"$program" "${wr90[@]}" --gain 100 --analyze --at "8.2;10;12.4" --format csv >"$work/analysis.csv"
"$program" "${wr90[@]}" --gain 100 --exact --format csv >"$work/exact-gain.csv"
"$program" "${wr90[@]}" --dish 0.6 --format csv >"$work/dish-feed.csv"

/usr/bin/python3 - "$work" <<'PYTHON' || failures=$((failures + 1))
import csv
import json
import os
import sys

work = sys.argv[1]
problems = []


def simulated(name):
    path = os.path.join(work, name + ".json")
    return json.load(open(path)) if os.path.exists(path) else None


def model(name):
    return list(csv.DictReader(open(os.path.join(work, name + ".csv"))))


def within(what, ours, theirs, limit, unit=""):
    if not abs(ours - theirs) <= limit:
        problems.append("%s: %.3f is not within %g%s of %.3f"
                        % (what, ours, limit, " " + unit if unit else "", theirs))


print("The simulated horns (15 / 45 cells per wavelength):")
print("  %-20s %11s %11s %8s %17s" % ("", "directivity", "gain", "S11", "HPBW E / H"))
for name in ("worked-example", "15-dBi", "exact-gain", "dish-feed"):
    r = simulated(name)
    if r:
        print("  %-20s %7.2f dBi %7.2f dBi %5.1f dB %7.1f / %4.1f deg"
              % (name, r["directivity_dBi"], r["gain_dBi"], r["s11_dB"], r["hpbw_e_deg"],
                 r["hpbw_h_deg"]))

r = simulated("worked-example")
if r:
    within("the worked example's directivity", r["directivity_dBi"], 20, 0.5, "dB")
    within("the worked example's gain", r["gain_dBi"], 20, 0.5, "dB")
    if not r["gain_dBi"] <= r["directivity_dBi"]:
        problems.append("the worked example's gain %.2f is above its directivity %.2f"
                        % (r["gain_dBi"], r["directivity_dBi"]))
    if not r["s11_dB"] < -15:
        problems.append("the worked example's S11 %.1f dB is not below -15 dB" % r["s11_dB"])

names = {"8.2": "worked-example-8.2", "10": "worked-example", "12.4": "worked-example-12.4"}
if all(simulated(name) for name in names.values()):
    rows = {row["at"]: row for row in model("analysis")}
    print("The worked example's horn, the aperture model (varnoke-calc --analyze) and openEMS:")
    print("  %5s  %21s  %23s  %23s" % ("GHz", "directivity (dBi)", "E-plane HPBW (deg)",
                                       "H-plane HPBW (deg)"))
    print("  %5s  %6s %6s %7s  %7s %7s %7s  %7s %7s %7s" % ("", "model", "openEMS", "diff",
          "model", "openEMS", "diff", "model", "openEMS", "diff"))
    for at, name in names.items():
        ours, theirs = rows[at], simulated(name)
        figures = [(float(ours["directivity_dbi"]), theirs["directivity_dBi"], 1.0, "dB",
                    "directivity"),
                   (float(ours["hpbw_e"]), theirs["hpbw_e_deg"], 2.5, "degrees", "E-plane HPBW"),
                   (float(ours["hpbw_h"]), theirs["hpbw_h_deg"], 2.5, "degrees", "H-plane HPBW")]
        cells = []
        for mine, solver, limit, unit, what in figures:
            cells += [mine, solver, mine - solver]
            within("%s GHz: the model's %s" % (at, what), mine, solver, limit, unit)
        print("  %5s  %6.2f %7.2f %+7.2f  %7.2f %7.2f %+7.2f  %7.2f %7.2f %+7.2f" % (at, *cells))

r = simulated("exact-gain")
if r:
    ours = model("exact-gain")[0]
    print("The exact-gain horn (A %.2f, B %.2f, P %.2f mm): the model %.2f dBi, openEMS %.2f dBi"
          " (gain %.2f dBi)" % (float(ours["A"]), float(ours["B"]), float(ours["P"]),
                               float(ours["directivity_dbi"]), r["directivity_dBi"],
                               r["gain_dBi"]))
    within("the exact-gain horn's directivity", r["directivity_dBi"], 20, 0.3, "dB")

r = simulated("dish-feed")
if r:
    ours = model("dish-feed")[0]
    print("The feed for a dish of f/D 0.6 (A %.2f, B %.2f, P %.2f mm), edge angle %.2f deg:"
          % (float(ours["A"]), float(ours["B"]), float(ours["P"]), float(ours["edge_angle"])))
    print("  %-22s %8s %8s" % ("", "model", "openEMS"))
    print("  %-22s %8.2f %8.2f" % ("E-plane edge (dB)", -float(ours["taper"]),
                                   r["edge_level_e_dB"]))
    print("  %-22s %8.2f %8.2f" % ("H-plane edge (dB)", -float(ours["taper"]),
                                   r["edge_level_h_dB"]))
    for key, label in (("dish_efficiency", "dish efficiency"), ("spillover", "spillover"),
                       ("illumination", "illumination")):
        print("  %-22s %8.4f %8.4f" % (label, float(ours[key]), r[key]))
    print("  %-22s %8.2f %8.2f" % ("phase centre (mm)", float(ours["phase_centre"]),
                                   r["phase_centre_mm"]))
    within("the dish feed's E-plane level at the edge", r["edge_level_e_dB"],
           -float(ours["taper"]), 3, "dB")
    within("the dish feed's H-plane level at the edge", r["edge_level_h_dB"],
           -float(ours["taper"]), 3, "dB")
    within("the dish efficiency from openEMS's patterns", r["dish_efficiency"],
           float(ours["dish_efficiency"]), 0.08)
for problem in problems:
    print("FAIL: %s" % problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

echo "The stage took $((SECONDS - started_stage)) s after installing."
[ "$failures" -eq 0 ] || exit 1
echo "The simulated horns reach their wanted figures."

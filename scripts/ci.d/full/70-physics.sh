#!/usr/bin/env bash
# The sizing rule checked by physics: the worked example (20 dBi wanted) and a 15 dBi design
# exported with --export openems and simulated by openEMS on every core. The worked example's
# directivity and gain must lie within 0.5 dB of the wanted gain, the gain not above the
# directivity (the walls are lossless), and S11 below -15 dB; the 15 dBi design is simulated
# and reported beside it. The worked example's horn is simulated at the band's edges, 8.2 and
# 12.4 GHz, as well, and varnoke-calc --analyze's directivity and half-power beamwidths at the
# three frequencies must lie within 1 dB and 2.5 degrees of openEMS's. Prints the figures and
# each run's time.
#   VARNOKE_PHYSICS_THREADS  engine threads (default 0: every core)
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

threads="${VARNOKE_PHYSICS_THREADS:-0}"
# The coarsest mesh whose directivity stays within 0.3 dB of a fine one's (the mesh study in
# docs/export.md): cells per wavelength along the broad-wall axis and the axis, and across the
# E-plane.
mesh=(--cells 15 --e-plane-cells 45)
failures=0

# simulate NAME WANTED_DBI CHECKED A B FREQ GAIN [SIMULATED_GHZ]: the design's horn, at its
# own frequency unless another is given; the figures are kept in $work/NAME.json.
simulate() {
    local name="$1" wanted="$2" checked="$3"
    shift 3
    local script="$work/$name.py"
    "$program" --a "$1" --b "$2" --freq "$3" --gain "$4" --export openems --output "$script"
    local at=()
    [ -n "${5:-}" ] && at=(--frequency "$5")
    local started=$SECONDS
    if ! /usr/bin/python3 "$script" "${mesh[@]}" "${at[@]}" --threads "$threads" \
        --workdir "$work/$name" >"$work/$name.log" 2>&1; then
        echo "FAIL: $name: the simulation failed:" >&2
        tail -n 30 "$work/$name.log" >&2
        failures=$((failures + 1))
        return
    fi
    local took=$((SECONDS - started))
    local result
    result="$(grep '^{' "$work/$name.log" | tail -n 1)"
    echo "$result" >"$work/$name.json"
    echo "$name (wanted $wanted dBi), simulated in $took s: $result"
    /usr/bin/python3 - "$name" "$wanted" "$checked" "$result" <<'PYTHON' || failures=$((failures + 1))
import json
import sys

name, wanted, checked, text = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "yes", sys.argv[4]
r = json.loads(text)
print("  %-28s %8.2f dBi" % ("directivity", r["directivity_dBi"]))
print("  %-28s %8.2f dBi" % ("gain", r["gain_dBi"]))
print("  %-28s %8.1f dB" % ("S11", r["s11_dB"]))
print("  %-28s %8.1f deg / %.1f deg" % ("HPBW E-plane / H-plane", r["hpbw_e_deg"], r["hpbw_h_deg"]))
if not checked:
    sys.exit(0)
problems = []
for key in ("directivity_dBi", "gain_dBi"):
    if not abs(r[key] - wanted) <= 0.5:
        problems.append("%s %.2f is not within 0.5 dB of %.1f" % (key, r[key], wanted))
if not r["gain_dBi"] <= r["directivity_dBi"]:
    problems.append("the gain %.2f is above the directivity %.2f" % (r["gain_dBi"], r["directivity_dBi"]))
if not r["s11_dB"] < -15:
    problems.append("S11 %.1f dB is not below -15 dB" % r["s11_dB"])
for problem in problems:
    print("FAIL: %s: %s" % (name, problem), file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON
}

simulate worked-example 20 yes 22.86 10.16 10 100
simulate worked-example-8.2 20 no 22.86 10.16 10 100 8.2
simulate worked-example-12.4 20 no 22.86 10.16 10 100 12.4
simulate 15-dBi 15 no 22.86 10.16 10 31.6

# The aperture model beside the solver, for the same horn (P = L, as exported) at the three
# frequencies.
if [ -f "$work/worked-example-8.2.json" ] && [ -f "$work/worked-example.json" ] &&
    [ -f "$work/worked-example-12.4.json" ]; then
    "$program" --a 22.86 --b 10.16 --freq 10 --gain 100 --analyze --at "8.2;10;12.4" \
        --format csv >"$work/analysis.csv"
    /usr/bin/python3 - "$work" <<'PYTHON' || failures=$((failures + 1))
import csv
import json
import sys

work = sys.argv[1]
rows = {row["at"]: row for row in csv.DictReader(open(work + "/analysis.csv"))}
names = {"8.2": "worked-example-8.2", "10": "worked-example", "12.4": "worked-example-12.4"}
print("The worked example's horn, the aperture model (varnoke-calc --analyze) and openEMS:")
print("  %5s  %21s  %23s  %23s" % ("GHz", "directivity (dBi)", "E-plane HPBW (deg)",
                                   "H-plane HPBW (deg)"))
print("  %5s  %6s %6s %7s  %7s %7s %7s  %7s %7s %7s" % ("", "model", "openEMS", "diff",
      "model", "openEMS", "diff", "model", "openEMS", "diff"))
problems = []
for at, name in names.items():
    model = rows[at]
    solver = json.load(open("%s/%s.json" % (work, name)))
    figures = [(float(model["directivity_dbi"]), solver["directivity_dBi"], 1.0, "directivity"),
               (float(model["hpbw_e"]), solver["hpbw_e_deg"], 2.5, "E-plane HPBW"),
               (float(model["hpbw_h"]), solver["hpbw_h_deg"], 2.5, "H-plane HPBW")]
    cells = []
    for ours, theirs, limit, what in figures:
        cells += [ours, theirs, ours - theirs]
        if not abs(ours - theirs) <= limit:
            problems.append("%s GHz: the model's %s %.2f is not within %g of openEMS's %.2f"
                            % (at, what, ours, limit, theirs))
    print("  %5s  %6.2f %7.2f %+7.2f  %7.2f %7.2f %+7.2f  %7.2f %7.2f %+7.2f" % (at, *cells))
for problem in problems:
    print("FAIL: %s" % problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON
fi

echo "The stage took $((SECONDS - started_stage)) s after installing."
[ "$failures" -eq 0 ] || exit 1
echo "The simulated horns reach their wanted gain."

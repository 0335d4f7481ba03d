#!/usr/bin/env bash
# The sizing rule checked by physics: the worked example (20 dBi wanted) and a 15 dBi design
# exported with --export openems and simulated by openEMS on every core. The worked example's
# directivity and gain must lie within 0.5 dB of the wanted gain, the gain not above the
# directivity (the walls are lossless), and S11 below -15 dB; the 15 dBi design is simulated
# and reported beside it. Prints the figures and each run's time.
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

# simulate NAME WANTED_DBI CHECKED A B FREQ GAIN
simulate() {
    local name="$1" wanted="$2" checked="$3"
    shift 3
    local script="$work/$name.py"
    "$program" --a "$1" --b "$2" --freq "$3" --gain "$4" --export openems --output "$script"
    local started=$SECONDS
    if ! /usr/bin/python3 "$script" "${mesh[@]}" --threads "$threads" --workdir "$work/$name" \
        >"$work/$name.log" 2>&1; then
        echo "FAIL: $name: the simulation failed:" >&2
        tail -n 30 "$work/$name.log" >&2
        failures=$((failures + 1))
        return
    fi
    local took=$((SECONDS - started))
    local result
    result="$(grep '^{' "$work/$name.log" | tail -n 1)"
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
simulate 15-dBi 15 no 22.86 10.16 10 31.6

echo "The stage took $((SECONDS - started_stage)) s after installing."
[ "$failures" -eq 0 ] || exit 1
echo "The simulated horns reach their wanted gain."

"""varnoke.analyze and varnoke-calc --analyze over 100 000 horns, side by side with a NumPy/SciPy
implementation of the same definitions (scipy.special.fresnel for C and S, the patterns in
closed form through them, the beamwidths by vectorised bisection and the side lobes from a
sampled pattern), measured in the same run. Prints each one's horns a second, the ratios, and
how far the NumPy figures are from the module's. A benchmark, not a test.

    /usr/bin/python3 bench/analysis_vs_numpy.py VARNOKE_CALC [--horns N] [--rounds N]

Run it through scripts/bench-analysis.sh, which builds the module and the program.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

import numpy as np
from scipy.special import fresnel

import varnoke

C_MM_GHZ = 299.792458


def seeded_horns(count):
    """Designs from 2 to 60 mm guides, 1.3 to 1.9 times the cut-off, 10 to 35 dB, sized by the
    window's rule: the horns a user analyses."""
    rng = np.random.default_rng(29)
    a = 10 ** rng.uniform(np.log10(2), np.log10(60), count)
    b = a * rng.uniform(0.4, 0.55, count)
    freq = C_MM_GHZ / (2 * a) * rng.uniform(1.3, 1.9, count)
    gain = 10 ** rng.uniform(1, 3.5, count)
    d = varnoke.design_many(a, b, freq, gain)
    return a, b, d["A"], d["B"], d["L"], freq, gain


# --- the same definitions in NumPy and SciPy ---


def window(t1, t2):
    """F(t2) - F(t1), F = C + iS."""
    s1, c1 = fresnel(t1)
    s2, c2 = fresnel(t2)
    return (c2 - c1) + 1j * (s2 - s1)


def e_field(theta, k, B, le):
    """|I_E(k sin θ)|'s complex value up to a factor common to every angle."""
    q = k * np.sin(theta)
    scale = np.sqrt(k / (np.pi * le))
    centre = q * le / k
    return window(scale * (-B / 2 + centre), scale * (B / 2 + centre))


def h_field(theta, k, A, lh):
    q = k * np.sin(theta)
    scale = np.sqrt(k / (np.pi * lh))
    total = 0
    for shift in (-np.pi / A, np.pi / A):
        qs = q + shift
        centre = qs * lh / k
        phase = np.exp(1j * qs * qs * lh / (2 * k))
        total = total + phase * np.conj(window(scale * (-A / 2 + centre), scale * (A / 2 + centre)))
    return total


def power(field, theta, axis):
    obliquity = (1 + np.cos(theta)) / 2
    return (obliquity * np.abs(field)) ** 2 / axis


def beamwidth(pattern, samples, angles, level):
    """Twice the first angle where the sampled pattern falls to level, refined by bisection on
    every horn at once; NaN where it never does within 90 degrees."""
    below = samples <= level
    found = below.any(axis=1)
    first = np.argmax(below, axis=1)
    lo = angles[np.maximum(first - 1, 0)]
    hi = angles[first]
    for _ in range(40):
        mid = 0.5 * (lo + hi)
        falls = pattern(mid) <= level
        hi = np.where(falls, mid, hi)
        lo = np.where(falls, lo, mid)
    return np.where(found, np.degrees(lo + hi), np.nan)


def sidelobe(samples):
    """The highest sampled local maximum beyond the first local minimum, in dB."""
    inner = samples[:, 1:-1]
    minimum = (inner < samples[:, :-2]) & (inner <= samples[:, 2:])
    maximum = (inner >= samples[:, :-2]) & (inner > samples[:, 2:])
    has_minimum = minimum.any(axis=1)
    first = np.where(has_minimum, np.argmax(minimum, axis=1), inner.shape[1])
    beyond = np.arange(inner.shape[1])[None, :] > first[:, None]
    lobes = np.where(maximum & beyond, inner, -np.inf)
    top = lobes.max(axis=1)
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(np.isfinite(top), 10 * np.log10(top), np.nan)


def numpy_analyze(a, b, A, B, P, freq, step_deg=0.25):
    lam = C_MM_GHZ / freq
    k = 2 * np.pi / lam
    le = P * B / (B - b)
    lh = P * A / (A - a)
    w = B / np.sqrt(2 * lam * le)
    se, ce = fresnel(w)
    r_e = (ce**2 + se**2) / w**2
    root = np.sqrt(lam * lh)
    u = (root / A + A / root) / np.sqrt(2)
    v = (root / A - A / root) / np.sqrt(2)
    su, cu = fresnel(u)
    sv, cv = fresnel(v)
    s = B**2 / (8 * lam * le)
    t = A**2 / (8 * lam * lh)
    r_h = np.pi**2 / (64 * t) * ((cu - cv) ** 2 + (su - sv) ** 2)
    directivity = 32 / np.pi * (A * B / lam**2) * r_e * r_h
    out = {
        "directivity": directivity,
        "directivity_dbi": 10 * np.log10(directivity),
        "efficiency": directivity * lam**2 / (4 * np.pi * A * B),
        "s": s,
        "t": t,
        "far_field": 2 * np.maximum(A, B) ** 2 / lam,
    }
    angles = np.radians(np.arange(0, 90 + 1e-9, step_deg))
    col = lambda x: x[:, None]  # noqa: E731
    for plane, field, size, ell in (("e", e_field, B, le), ("h", h_field, A, lh)):
        axis = np.abs(field(np.zeros_like(k), k, size, ell)) ** 2

        def pattern(theta, field=field, size=size, ell=ell, axis=axis):
            return power(field(theta, k, size, ell), theta, axis)

        sampled = power(field(angles[None, :], col(k), col(size), col(ell)), angles[None, :],
                        col(axis))
        out["hpbw_" + plane] = beamwidth(pattern, sampled, angles, 0.5)
        out["bw10_" + plane] = beamwidth(pattern, sampled, angles, 0.1)
        out["sidelobe_" + plane] = sidelobe(sampled)
    return out


def numpy_in_chunks(horns, chunk=5000):
    parts = [numpy_analyze(*(x[i:i + chunk] for x in horns)) for i in range(0, len(horns[0]), chunk)]
    return {name: np.concatenate([p[name] for p in parts]) for name in parts[0]}


def median_seconds(call, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--horns", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    a, b, A, B, P, freq, gain = seeded_horns(options.horns)
    horns = (a, b, A, B, P, freq)

    with tempfile.TemporaryDirectory() as work:
        batch = os.path.join(work, "designs.csv")
        with open(batch, "w") as file:
            file.write("a,b,freq,gain\n")
            for row in zip(a, b, freq, gain):
                file.write(",".join(repr(float(x)) for x in row) + "\n")

        def program():
            subprocess.run([options.program, "--input", batch, "--analyze", "--format", "csv"],
                           check=True, stdout=subprocess.DEVNULL)

        module = median_seconds(lambda: varnoke.analyze(*horns), options.rounds)
        command = median_seconds(program, options.rounds)
        reference = median_seconds(lambda: numpy_in_chunks(horns), options.rounds)

    ours = varnoke.analyze(*horns)
    theirs = numpy_in_chunks(horns)
    n = options.horns
    print(f"{n} horns, medians of {options.rounds} rounds, one thread each")
    for name, seconds in (("varnoke.analyze", module), ("varnoke-calc --analyze", command),
                          ("NumPy/SciPy", reference)):
        print(f"  {name:24s} {seconds:8.3f} s  {n / seconds:12,.0f} horns/s")
    print(f"  varnoke.analyze is {reference / module:.1f} x as fast as NumPy/SciPy, "
          f"varnoke-calc --analyze {reference / command:.1f} x (its CSV written and read included)")
    print("  NumPy/SciPy against the module (largest difference where both have a figure):")
    for name in ("directivity_dbi", "hpbw_e", "hpbw_h", "bw10_e", "bw10_h", "sidelobe_e",
                 "sidelobe_h"):
        both = np.isfinite(ours[name]) & np.isfinite(theirs[name])
        differ = np.isfinite(ours[name]) != np.isfinite(theirs[name])
        gap = np.max(np.abs(ours[name][both] - theirs[name][both])) if both.any() else 0.0
        print(f"    {name:16s} {gap:10.3g}   present in one only: {int(differ.sum())}")


if __name__ == "__main__":
    main()

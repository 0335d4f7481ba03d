"""varnoke.analyze and varnoke-calc --analyze over 100 000 horns, side by side with the NumPy/SciPy
implementation of the same definitions a careful engineer would write, measured in the same run.

The NumPy version is vectorised over horns. Each plane's pattern is a function of m = μ·sin θ;
it samples m four times a lobe, 1/(4w) apart, with scipy.special.fresnel for the windows, and
takes dP/dθ from its analytic form: for the E-plane's window W, d|W|²/dm = 4·sin(π·m·w)·Im W,
and for the H-plane's pair V = W(m - ν) + W(m + ν), U = W(m - ν) - W(m + ν),
d|V|²/dm = -2πν·Im(conj(V)·U). Crossings and the tops and bottoms of lobes, where dP/dθ changes
sign between two samples, are then found by a few vectorised Newton steps on the analytic
derivatives, kept within their brackets. A dip shallower than the samples can see is missed:
the count of figures only one side reports shows how often.

It prints each one's horns a second, the ratios, and for every column the largest relative
difference where both give a figure, and how many figures one gives and the other does not.
A benchmark, not a test.

    /usr/bin/python3 bench/analysis_vs_numpy.py VARNOKE_CALC [--horns N] [--rounds N]

Run it through scripts/bench-analysis.sh, which builds the module and the program; pin it to a
core with taskset for figures to compare.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time
import warnings

import numpy as np
from scipy.special import fresnel

import varnoke

C_MM_GHZ = 299.792458
SAMPLES_PER_LOBE = 4
MOST_NEWTON_STEPS = 12
COLUMNS = ("directivity", "directivity_dbi", "efficiency", "s", "t", "hpbw_e", "hpbw_h", "bw10_e",
           "bw10_h", "sidelobe_e", "sidelobe_h", "far_field")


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


# --- the plane's field and its derivatives ---------------------------------------------------


def window(x, w):
    """W(x) = (F(x + w) - F(x - w))·exp(-iπ(x² + w²)/2), F = C + iS."""
    s1, c1 = fresnel(x - w)
    s2, c2 = fresnel(x + w)
    phase = 0.5 * np.pi * (x * x + w * w)
    cos, sin = np.cos(phase), np.sin(phase)
    re, im = c2 - c1, s2 - s1
    return (re * cos + im * sin) + 1j * (im * cos - re * sin)


class Plane:
    """One plane of many horns: m = mu·sin θ, the half-width w in Fresnel units, and for the
    H-plane's cosine the windows nu = 1/(2w) either side. Arrays broadcast against m."""

    def __init__(self, mu, w, cosine):
        self.mu, self.w, self.cosine = mu, w, cosine
        self.nu = 0.5 / w
        self.axis = self.power_terms(np.zeros_like(mu))[0]

    def power_terms(self, m, second=False, windows=None):
        """Q = |F|² and its first (and second) derivatives in m. windows, for the cosine, gives
        the pair of windows at m ∓ ν where they are known already."""
        w, nu = self.w, self.nu
        s, c = np.sin(np.pi * m * w), np.cos(np.pi * m * w)
        if not self.cosine:
            f = window(m, w)
            q = f.real ** 2 + f.imag ** 2
            dq = 4 * s * f.imag
            if not second:
                return q, dq
            df = 2j * s - 1j * np.pi * m * f
            ddf = 2j * np.pi * w * c - 1j * np.pi * f - 1j * np.pi * m * df
        else:
            first, last = windows if windows is not None else (window(m - nu, w), window(m + nu, w))
            f, u = first + last, first - last
            q = f.real ** 2 + f.imag ** 2
            dq = -2 * np.pi * nu * (f.real * u.imag - f.imag * u.real)
            if not second:
                return q, dq
            df = -1j * np.pi * (m * f - nu * u)
            du = -4j * c - 1j * np.pi * (m * u - nu * f)
            ddf = -1j * np.pi * (f + m * df - nu * du)
        ddq = 2 * (df.real ** 2 + df.imag ** 2) + 2 * (f.real * ddf.real + f.imag * ddf.imag)
        return q, dq, ddq

    def cosine_of(self, m):
        u = m / self.mu
        return np.sqrt(np.maximum((1 - u) * (1 + u), 0.0))

    def pattern(self, m):
        """P and Z = μ²c(1 + c)Q' - 2mQ, which has the sign of dP/dθ."""
        q, dq = self.power_terms(m)
        c = self.cosine_of(m)
        return (0.5 * (1 + c)) ** 2 * q / self.axis, self.mu ** 2 * c * (1 + c) * dq - 2 * m * q

    def sign_and_slope(self, m, windows=None, power=False):
        """Z and dZ/dm, and P too if asked."""
        q, dq, ddq = self.power_terms(m, second=True, windows=windows)
        c = np.maximum(self.cosine_of(m), 1e-300)
        mu2 = self.mu ** 2
        dc = -m / (mu2 * c)
        z = mu2 * c * (1 + c) * dq - 2 * m * q
        dz = mu2 * dc * (1 + 2 * c) * dq + mu2 * c * (1 + c) * ddq - 2 * q - 2 * m * dq
        if power:
            return z, dz, (0.5 * (1 + c)) ** 2 * q / self.axis
        return z, dz

    def level_and_slope(self, m, level):
        """P - level and dP/dm."""
        q, dq = self.power_terms(m)
        c = np.maximum(self.cosine_of(m), 1e-300)
        omega = (0.5 * (1 + c)) ** 2
        d_omega = -0.5 * (1 + c) * m / (self.mu ** 2 * c)
        return omega * q / self.axis - level, (d_omega * q + omega * dq) / self.axis


def newton_in_bracket(function, lo, hi, f_lo, f_hi):
    """Roots of function in [lo, hi], one for each entry, f_lo and f_hi of opposite signs: a
    start by regula falsi, then Newton's steps, each kept in the bracket the signs narrow, until
    every step is below 10^-15 of its root."""
    x = lo - f_lo * (hi - lo) / (f_hi - f_lo)
    for _ in range(MOST_NEWTON_STEPS):
        f, df = function(x)
        left = np.sign(f) == np.sign(f_lo)
        lo, f_lo = np.where(left, x, lo), np.where(left, f, f_lo)
        hi, f_hi = np.where(left, hi, x), np.where(left, f_hi, f)
        with np.errstate(divide="ignore", invalid="ignore"):
            step = x - f / df
        inside = (step >= np.minimum(lo, hi)) & (step <= np.maximum(lo, hi))
        next_x = np.where(inside, step, 0.5 * (lo + hi))
        done = np.all(np.abs(next_x - x) <= 1e-15 * np.abs(x))
        x = next_x
        if done:
            break
    return x


def degrees(plane, rows, m):
    return np.degrees(np.arcsin(np.minimum(m / plane.mu[rows], 1.0)))


def part(plane, rows):
    sub = Plane(plane.mu[rows], plane.w[rows], plane.cosine)
    sub.axis = plane.axis[rows]
    return sub


def search_plane(plane):
    """The half-power and -10 dB widths and the side lobe of every horn's plane."""
    n = plane.mu.shape[0]
    step = 1.0 / (SAMPLES_PER_LOBE * plane.w)
    count = int(np.ceil(np.max(plane.mu / step))) + 1
    j = np.arange(count)[None, :]
    m = np.minimum(j * step[:, None], plane.mu[:, None])
    valid = j * step[:, None] < plane.mu[:, None] + step[:, None]
    local = Plane(plane.mu[:, None], plane.w[:, None], plane.cosine)
    local.axis = plane.axis[:, None]
    windows = None
    if plane.cosine:
        # ν = 1/(2w) is two steps: the pair's windows are the windows of the samples two steps
        # either side, each computed once.
        x = (np.arange(-2, count + 2)[None, :]) * step[:, None]
        each = window(x, plane.w[:, None])
        windows = (each[:, :-4], each[:, 4:])
        m = j * step[:, None]
    z, dz, p = local.sign_and_slope(m, windows=windows, power=True)
    if plane.cosine:
        # The last sample of each horn at 90° exactly.
        rows, cols = np.nonzero(valid & (m > plane.mu[:, None]))
        end = part(plane, rows)
        z[rows, cols], dz[rows, cols], p[rows, cols] = end.sign_and_slope(plane.mu[rows],
                                                                          power=True)
    m = np.minimum(m, plane.mu[:, None])
    p = np.where(valid, p, np.nan)
    z = np.where(valid, z, np.nan)
    z[:, 0] = 0.0
    # The brackets of sign changes of dP/dθ: between samples, and inside a gap where the cubic
    # through the two samples' Z and dZ/dm turns past 0 and Z there confirms it.
    ahead = np.concatenate([z[:, 1:], np.full((n, 1), np.nan)], axis=1)
    dz_ahead = np.concatenate([dz[:, 1:], np.full((n, 1), np.nan)], axis=1)
    m_ahead = np.concatenate([m[:, 1:], np.full((n, 1), np.nan)], axis=1)
    gap = m_ahead - m
    changes = (z * ahead < 0)
    changes[:, 0] = False
    rows, cols = np.nonzero(changes)
    brackets = [(rows, cols, m[rows, cols], m_ahead[rows, cols], z[rows, cols], ahead[rows, cols])]
    # A pair within a gap: Z keeps its sign at both samples but turns inside, where dZ/dm
    # changes sign, and the cubic through the samples' Z and dZ/dm turns within a quarter of
    # their size of 0. There the turn is found by regula falsi on dZ/dm, and Z's sign there tells.
    same = (z * ahead > 0) & (dz * dz_ahead < 0)
    same[:, 0] = False
    y0, y1 = z, ahead
    d0, d1 = gap * dz, gap * dz_ahead
    c2 = 3 * (y1 - y0) - 2 * d0 - d1
    c3 = 2 * (y0 - y1) + d0 + d1
    with np.errstate(invalid="ignore", divide="ignore"):
        root = np.sqrt(np.maximum(c2 * c2 - 3 * c3 * d0, 0.0))
        near = np.zeros_like(same)
        for sign in (-1.0, 1.0):
            turn = (-c2 + sign * root) / (3 * c3)
            value = y0 + turn * (d0 + turn * (c2 + turn * c3))
            near |= (turn > 0) & (turn < 1) & (
                (value * y0 < 0) | (np.abs(value) < 0.25 * np.maximum(np.abs(y0), np.abs(y1))))
    rows, cols = np.nonzero(same & near)
    if rows.size:
        sub = part(plane, rows)
        slope = lambda x: (sub.sign_and_slope(x)[1], None)  # noqa: E731
        lo, hi = m[rows, cols], m_ahead[rows, cols]
        s_lo, s_hi = dz[rows, cols], dz_ahead[rows, cols]
        for _ in range(12):
            x = lo - s_lo * (hi - lo) / (s_hi - s_lo)
            s_x = slope(x)[0]
            left = np.sign(s_x) == np.sign(s_lo)
            lo, s_lo = np.where(left, x, lo), np.where(left, s_x, s_lo)
            hi, s_hi = np.where(left, hi, x), np.where(left, s_hi, s_x)
            # Illinois: halve the end that stayed
            s_hi = np.where(left, 0.5 * s_hi, s_hi)
            s_lo = np.where(left, s_lo, 0.5 * s_lo)
        middle = 0.5 * (lo + hi)
        z_middle = sub.pattern(middle)[1]
        real = z_middle * z[rows, cols] < 0
        rows, cols, middle, z_middle = rows[real], cols[real], middle[real], z_middle[real]
        brackets.append((rows, cols, m[rows, cols], middle, z[rows, cols], z_middle))
        brackets.append((rows, cols, middle, m_ahead[rows, cols], z_middle, ahead[rows, cols]))
    rows, cols, lo, hi, z_lo, z_hi = (np.concatenate(x) for x in zip(*brackets))
    is_dip = z_lo < 0
    # Only the roots a figure needs are refined: the dips up to the last sample above -10 dB,
    # which the crossings may fall in, and the tops past the first dip whose samples reach
    # half the highest top's: with four samples a lobe no other can hold the highest.
    sample_top = np.maximum(p[rows, cols], p[rows, np.minimum(cols + 1, count - 1)])
    below = np.where(valid, p <= 0.1, False)
    below[:, 0] = False
    last_needed = np.where(below.any(axis=1), np.argmax(below, axis=1), count)
    first_dip_col = np.full(n, count)
    np.minimum.at(first_dip_col, rows[is_dip], cols[is_dip])
    candidate_top = ~is_dip & (cols >= first_dip_col[rows])
    best_sample = np.zeros(n)
    np.maximum.at(best_sample, rows[candidate_top], sample_top[candidate_top])
    keep = (is_dip & (cols < last_needed[rows])) | (
        candidate_top & (sample_top >= 0.5 * best_sample[rows]))
    dip_unrefined = is_dip & ~keep
    rows_all, cols_all, lo_all, is_dip_all = rows, cols, lo, is_dip
    rows, cols, lo, hi, z_lo, z_hi, is_dip = (x[keep] for x in (rows, cols, lo, hi, z_lo, z_hi,
                                                                is_dip))
    sub = part(plane, rows)
    where = newton_in_bracket(sub.sign_and_slope, lo, hi, z_lo, z_hi)
    power = sub.pattern(where)[0]

    out = {}
    dips = is_dip
    for name, level in (("half", 0.5), ("tenth", 0.1)):
        below = np.where(valid, p <= level, False)
        below[:, 0] = False
        first = np.where(below.any(axis=1), np.argmax(below, axis=1), count)
        end_m = np.full(n, np.nan)
        start_m = np.full(n, np.nan)
        has = first < count
        end_m[has] = m[has, first[has]]
        start_m[has] = m[has, first[has] - 1]
        # A dip before the first sample at the level, whose bottom reaches it, comes first.
        reach = dips & (power <= level) & (cols < first[rows])
        order = np.lexsort((where[reach], rows[reach]))
        r, c, x = rows[reach][order], cols[reach][order], where[reach][order]
        unique = np.ones(r.shape, dtype=bool)
        unique[1:] = r[1:] != r[:-1]
        end_m[r[unique]] = x[unique]
        start_m[r[unique]] = m[r[unique], c[unique]]
        found = np.nonzero(np.isfinite(end_m))[0]
        cross = part(plane, found)

        def crossing(x, cross=cross, level=level):
            return cross.level_and_slope(x, level)

        lo_m, hi_m = start_m[found], end_m[found]
        x = newton_in_bracket(crossing, lo_m, hi_m, crossing(lo_m)[0], crossing(hi_m)[0])
        width = np.full(n, np.nan)
        width[found] = 2 * degrees(plane, found, x)
        out[name] = width
    # The side lobe: the highest top past the first dip, which a bracket's start places well
    # enough.
    first_dip = np.full(n, np.inf)
    np.minimum.at(first_dip, rows[dips], where[dips])
    np.minimum.at(first_dip, rows_all[dip_unrefined], lo_all[dip_unrefined])
    tops = ~dips & (where > first_dip[rows])
    highest = np.full(n, -np.inf)
    np.maximum.at(highest, rows[tops], power[tops])
    with np.errstate(divide="ignore"):
        out["sidelobe"] = np.where(np.isfinite(first_dip) & (highest > 0),
                                   10 * np.log10(np.maximum(highest, 1e-300)), np.nan)
    return out


def numpy_analyze(a, b, A, B, P, freq):
    lam = C_MM_GHZ / freq
    le = P * B / (B - b)
    lh = P * A / (A - a)
    w = B / np.sqrt(2 * lam * le)
    se, ce = fresnel(w)
    r_e = (ce ** 2 + se ** 2) / w ** 2
    root = np.sqrt(lam * lh)
    u = (root / A + A / root) / np.sqrt(2)
    v = (root / A - A / root) / np.sqrt(2)
    su, cu = fresnel(u)
    sv, cv = fresnel(v)
    s = B ** 2 / (8 * lam * le)
    t = A ** 2 / (8 * lam * lh)
    r_h = np.pi ** 2 / (64 * t) * ((cu - cv) ** 2 + (su - sv) ** 2)
    directivity = 32 / np.pi * (A * B / lam ** 2) * r_e * r_h
    out = {
        "directivity": directivity,
        "directivity_dbi": 10 * np.log10(directivity),
        "efficiency": directivity * lam ** 2 / (4 * np.pi * A * B),
        "s": s,
        "t": t,
        "far_field": 2 * np.maximum(A, B) ** 2 / lam,
    }
    for name, mu, width, cosine in (("e", np.sqrt(2 * le / lam), B / np.sqrt(2 * lam * le), False),
                                    ("h", np.sqrt(2 * lh / lam), A / np.sqrt(2 * lam * lh), True)):
        figures = search_plane(Plane(mu, width, cosine))
        out["hpbw_" + name] = figures["half"]
        out["bw10_" + name] = figures["tenth"]
        out["sidelobe_" + name] = figures["sidelobe"]
    return out


def numpy_in_chunks(horns, chunk=2000):
    with np.errstate(all="ignore"):
        parts = [numpy_analyze(*(x[i:i + chunk] for x in horns))
                 for i in range(0, len(horns[0]), chunk)]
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
    parser.add_argument("--loop", help="the bare C++ loop (bench/analysis_loop.cpp), the floor "
                        "the module and the program are set beside")
    options = parser.parse_args()
    # A few seeded horns lie beyond their guide's single-mode band; the warning is not timed.
    warnings.simplefilter("ignore", varnoke.GuideBandWarning)
    a, b, A, B, P, freq, gain = seeded_horns(options.horns)
    horns = (a, b, A, B, P, freq)

    with tempfile.TemporaryDirectory() as work:
        batch = os.path.join(work, "designs.csv")
        with open(batch, "w") as file:
            file.write("a,b,freq,gain\n")
            for row in zip(a, b, freq, gain):
                file.write(",".join(repr(float(x)) for x in row) + "\n")

        def program():
            subprocess.run([options.program, "--input", batch, "--analyze", "--format", "csv",
                            "--quiet"],
                           check=True, stdout=subprocess.DEVNULL)

        raw = os.path.join(work, "horns.f64")
        np.concatenate(horns).astype(np.float64).tofile(raw)

        def loop():
            # The loop's own timing, of one pass, leaves out its start and its file's reading.
            done = subprocess.run([options.loop, raw, os.path.join(work, "figures.f64"), "1"],
                                  check=True, capture_output=True, text=True)
            return float(done.stdout)

        # Interleaved, so that the machine's load falls on them all alike.
        times = {"module": [], "program": [], "numpy": [], "loop": []}
        for _ in range(options.rounds):
            times["module"].append(median_seconds(lambda: varnoke.analyze(*horns), 1))
            times["program"].append(median_seconds(program, 1))
            times["numpy"].append(median_seconds(lambda: numpy_in_chunks(horns), 1))
            if options.loop:
                times["loop"].append(loop())
        module, command, reference = (statistics.median(times[k])
                                      for k in ("module", "program", "numpy"))
        floor = statistics.median(times["loop"]) if options.loop else None
        if options.loop:
            figures = np.fromfile(os.path.join(work, "figures.f64")).reshape(len(COLUMNS), -1)

    ours = varnoke.analyze(*horns)
    theirs = numpy_in_chunks(horns)
    n = options.horns
    print(f"{n} horns, medians of {options.rounds} rounds, one thread each")
    rows = [("varnoke.analyze", module), ("varnoke-calc --analyze", command),
            ("NumPy/SciPy", reference)]
    if floor is not None:
        rows.append(("bare C++ loop", floor))
    for name, seconds in rows:
        print(f"  {name:24s} {seconds:8.3f} s  {n / seconds:12,.0f} horns/s")
    if floor is not None:
        same = all(np.array_equal(np.asarray(ours[name]), figures[i], equal_nan=True)
                   for i, name in enumerate(COLUMNS))
        print(f"  the module takes {module / floor:.3f} x the bare loop's time; their figures "
              f"are {'the same bits' if same else 'NOT the same bits'}")
    print(f"  varnoke.analyze is {reference / module:.2f} x as fast as NumPy/SciPy, "
          f"varnoke-calc --analyze {reference / command:.2f} x (its CSV written and read "
          f"included), {command / module:.3f} x the module's time")
    print("  NumPy/SciPy against the module: the largest relative difference where both give a "
          "figure, and the figures only one gives")
    for name in COLUMNS:
        mine, other = np.asarray(ours[name]), np.asarray(theirs[name])
        both = np.isfinite(mine) & np.isfinite(other)
        differ = int((np.isfinite(mine) != np.isfinite(other)).sum())
        gap = float(np.max(np.abs(other[both] / mine[both] - 1))) if both.any() else 0.0
        print(f"    {name:16s} {gap:10.3g}   only one: {differ}")


if __name__ == "__main__":
    main()

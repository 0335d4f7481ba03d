"""The horn library's jobs (the exact gain, beamwidths, a dish's feed by taper and the best one,
and a dish's figures) over seeded designs, side by side with a SciPy implementation of the same
definitions (docs/jobs.md), measured in the same run on one thread. Prints each side's designs a
second, the ratio, and how far SciPy's horns are from the library's. A benchmark, not a test.

    /usr/bin/python3 bench/jobs_vs_scipy.py JOBS_LOOP [--designs N] [--best N] [--rounds N]

JOBS_LOOP is the build's varnoke_jobs_loop, the library's jobs in a bare C++ loop. Run it through
scripts/bench-jobs.sh, which builds it.

The SciPy side is what a careful engineer writes: vectorised over designs where the job allows
(the exact gain is one Newton iteration on arrays, scipy.optimize.newton), and otherwise a loop
over designs whose inner work is vectorised over angles and nodes: the beamwidths by brentq on
widths read from a sampled pattern, the dish's integrals by fixed Gauss-Legendre panels
(scipy.special.roots_legendre, as scipy.integrate.fixed_quad) and the phase centre by
scipy.optimize.minimize_scalar, the best feed by scipy.optimize.minimize (Nelder-Mead) from a
grid.
"""

import argparse
import math
import os
import subprocess
import tempfile
import time

import numpy as np
from scipy import optimize
from scipy.special import fresnel, roots_legendre

C_MM_GHZ = 299.792458


# --- the definitions in NumPy and SciPy ---


def F(x):
    s, c = fresnel(x)
    return c + 1j * s


def r_e(s):
    w = 2 * np.sqrt(s)
    return np.abs(F(w)) ** 2 / w**2


def r_h(t):
    x = np.sqrt(t)
    return np.pi**2 / (64 * t) * np.abs(F(1 / (4 * x) + 2 * x) - F(1 / (4 * x) - 2 * x)) ** 2


def optimum():
    """s* and t*: brentq on the derivatives of √s·R_E and √t·R_H, by central differences of
    step 1e-6, whose error (1e-13) is below what the maxima's flatness leaves of the roots."""
    def slope(f, x, h=1e-6):
        return (f(x + h) - f(x - h)) / (2 * h)
    s = optimize.brentq(lambda s: slope(lambda v: np.sqrt(v) * r_e(v), s), 0.15, 0.4, xtol=1e-15)
    t = optimize.brentq(lambda t: slope(lambda v: np.sqrt(v) * r_h(v), t), 0.25, 0.6, xtol=1e-15)
    return s, t


S_OPT, T_OPT = optimum()


def family(a, b, lam, s, t, A):
    P = A * (A - a) / (8 * lam * t)
    return A, (b + np.sqrt(b * b + 32 * lam * P * s)) / 2, P


def exact_gain(a, b, freq, gain):
    """Every design at once: A·B(A) = G/K by Newton's method on arrays."""
    lam = C_MM_GHZ / freq
    k = 32 / np.pi * r_e(S_OPT) * r_h(T_OPT) / lam**2
    ratio = S_OPT / T_OPT
    area = gain / k

    def f(A):
        return A * family(a, b, lam, S_OPT, T_OPT, A)[1] - area

    def fprime(A):
        root = np.sqrt(b * b + 4 * ratio * A * (A - a))
        B = (b + root) / 2
        return B + A * ratio * (2 * A - a) / root

    A = optimize.newton(f, np.sqrt(area / np.sqrt(ratio)) + a, fprime=fprime, tol=1e-13,
                        maxiter=100)
    return family(a, b, lam, S_OPT, T_OPT, A)


def window(m, w):
    s1, c1 = fresnel(m + w)
    s2, c2 = fresnel(m - w)
    return np.exp(0.5j * np.pi * m * m) * ((c1 - c2) - 1j * (s1 - s2))


class Fields:
    """A horn's far fields relative to the axis, the obliquity included; θ in radians."""

    def __init__(self, a, b, A, B, P, lam):
        le, lh = P * B / (B - b), P * A / (A - a)
        self.lam, self.size, self.depth = lam, max(A, B), max(le, lh)
        self.mu_e, self.w_e = math.sqrt(2 * le / lam), B / math.sqrt(2 * lam * le)
        self.mu_h, self.w_h = math.sqrt(2 * lh / lam), A / math.sqrt(2 * lam * lh)
        self.nu = lam * self.mu_h / (2 * A)
        self.e0, self.h0 = self._e(0.0), self._h(0.0)

    def _e(self, theta):
        return window(self.mu_e * np.sin(theta), self.w_e)

    def _h(self, theta):
        m = self.mu_h * np.sin(theta)
        return window(m - self.nu, self.w_h) + window(m + self.nu, self.w_h)

    def e(self, theta):
        return (1 + np.cos(theta)) / 2 * self._e(theta) / self.e0

    def h(self, theta):
        return (1 + np.cos(theta)) / 2 * self._h(theta) / self.h0


def first_width(power, lam, size, level):
    """Twice the first angle (degrees) where the power falls to the level: sampled at
    λ/(8·size), refined by brentq; inf where it does not within 90 degrees."""
    count = math.ceil(90 / min(1.0, lam / (8 * size) * 180 / math.pi))
    angles = np.linspace(0, 90, count + 1)
    below = np.nonzero(power(np.radians(angles)) <= level)[0]
    if below.size == 0:
        return math.inf
    i = below[0]
    return 2 * optimize.brentq(lambda x: power(math.radians(x)) - level, angles[i - 1], angles[i],
                               xtol=1e-13)


def h_width(a, b, lam, A, level):
    A, B, P = family(a, b, lam, S_OPT, T_OPT, A)
    fields = Fields(a, b, A, B, P, lam)
    return first_width(lambda x: np.abs(fields.h(x)) ** 2, lam, A, level)


def e_width(a, b, lam, A, s, level):
    A, B, P = family(a, b, lam, s, T_OPT, A)
    fields = Fields(a, b, A, B, P, lam)
    return first_width(lambda x: np.abs(fields.e(x)) ** 2, lam, B, level)


def falling_root(f, lo, hi):
    while math.isinf(f(lo)):
        mid = 0.5 * (lo + hi)
        lo, hi = (lo, mid) if f(mid) <= 0 else (mid, hi)
    return optimize.brentq(f, lo, hi, xtol=1e-13 * hi)


def beamwidths(a, b, freq, e, h, level):
    """One design: A from the H-plane width, then the first B up from b in steps of s of
    1/128 whose E-plane width comes down to e; None where out of reach."""
    lam = C_MM_GHZ / freq
    if h_width(a, b, lam, a * (1 + 1e-12), level) <= h:
        return None
    lo, hi = a * (1 + 1e-12), 2 * a
    while h_width(a, b, lam, hi, level) > h:
        lo, hi = hi, 2 * hi
    A = falling_root(lambda x: h_width(a, b, lam, x, level) - h, lo, hi)
    previous = e_width(a, b, lam, A, 1e-12, level)
    for j in range(1, 257):
        s = j / 128
        width = e_width(a, b, lam, A, s, level)
        if width <= e:
            s = falling_root(lambda x: e_width(a, b, lam, A, x, level) - e, (j - 1) / 128 or 1e-12,
                             s)
            return family(a, b, lam, s, T_OPT, A)
        if width > previous:
            return None
        previous = width
    return None


NODES, WEIGHTS = roots_legendre(16)


def panels(lo, hi, rate):
    """Gauss-Legendre nodes and weights on [lo, hi] radians, each panel 3 radians of phase."""
    n = max(1, math.ceil((hi - lo) * rate / 3))
    edges = np.linspace(lo, hi, n + 1)
    half = (edges[1:] - edges[:-1]) / 2
    centre = (edges[1:] + edges[:-1]) / 2
    return (centre[:, None] + half[:, None] * NODES).ravel(), (half[:, None] * WEIGHTS).ravel()


def dish(fields, f_over_d):
    """The dish's figures: edge angle, efficiency, spillover, illumination, phase centre."""
    lam, k = fields.lam, 2 * np.pi / fields.lam
    edge = 2 * math.atan(1 / (4 * f_over_d))
    rate = k * fields.size + 8
    cone, cw = panels(0, edge, rate + k * (fields.depth + lam))
    if edge < np.pi / 2:
        rest = [panels(edge, np.pi / 2, rate), panels(np.pi / 2, np.pi, rate)]
    else:
        rest = [panels(edge, np.pi, rate)]
    e, h = fields.e(cone), fields.h(cone)
    power = lambda t, w, e, h: np.sum(w * (np.abs(e) ** 2 + np.abs(h) ** 2) / 2 * np.sin(t))  # noqa: E731
    inside = power(cone, cw, e, h)
    total = inside + sum(power(t, w, fields.e(t), fields.h(t)) for t, w in rest)
    share = cw * (e + h) / 2 * np.tan(cone / 2)
    versine = 1 - np.cos(cone)

    def efficiency(d):
        return 2 * (4 * f_over_d) ** 2 * np.abs(share @ np.exp(-1j * k * d * versine)) ** 2 / total

    ds = np.linspace(-lam, fields.depth + lam,
                     max(17, math.ceil((fields.depth + 2 * lam) * 8 * (1 - math.cos(edge)) / lam)))
    sums = np.abs(np.exp(-1j * k * ds[:, None] * versine[None, :]) @ share) ** 2
    j = int(np.argmax(sums))
    best = optimize.minimize_scalar(lambda d: -efficiency(d),
                                    bounds=(ds[max(j - 1, 0)], ds[min(j + 1, len(ds) - 1)]),
                                    method="bounded", options={"xatol": 1e-10})
    eta = -best.fun
    return math.degrees(edge), eta, inside / total, eta / (inside / total), best.x


def best_feed(a, b, freq, f_over_d, start):
    """The family's horn (t = t*) of the highest dish efficiency, searched as the library
    searches it: a grid of 12 sides A from a to a + 3·(A - a) of the 10 dB taper's horn (start)
    and 10 phase constants s from 0.07 to 0.7, then Nelder-Mead in (A/λ, s) from the grid's two
    best points."""
    lam = C_MM_GHZ / freq

    def minus(v):
        x, s = v
        if x * lam <= a or s <= 0:
            return 0.0
        return -dish(Fields(a, b, *family(a, b, lam, s, T_OPT, x * lam), lam), f_over_d)[1]
    span = max(3 * (start[0] - a), a) if start is not None else a
    grid = [(a / lam + span / lam * i / 12, 0.07 * j) for i in range(1, 13) for j in range(1, 11)]
    values = [minus(v) for v in grid]
    starts = [grid[k] for k in np.argsort(values)[:2]]
    found = min((optimize.minimize(minus, v, method="Nelder-Mead",
                                   options={"xatol": 1e-9, "fatol": 1e-13}) for v in starts),
                key=lambda r: r.fun)
    return family(a, b, lam, found.x[1], T_OPT, found.x[0] * lam)


# --- the run ---


def seeded(count):
    """Guides from 2 to 60 mm at 1.3 to 1.9 times their cut-off, with gains of 10 to 35 dB,
    widths of 15 to 60 degrees at 3 to 10 dB, and dishes of f/D 0.4 to 1."""
    rng = np.random.default_rng(38)
    a = 10 ** rng.uniform(np.log10(2), np.log10(60), count)
    b = a * rng.uniform(0.4, 0.55, count)
    freq = C_MM_GHZ / (2 * a) * rng.uniform(1.3, 1.9, count)
    gain = 10 ** rng.uniform(1, 3.5, count)
    e = rng.uniform(25, 60, count)
    h = e * rng.uniform(0.8, 1.1, count)
    level = 10 ** (-rng.uniform(3, 10, count) / 10)
    f_over_d = rng.uniform(0.4, 1.0, count)
    return a, b, freq, gain, e, h, level, f_over_d


def loop(program, job, inputs, count, rounds):
    """The library's seconds for the job over the inputs, and its outputs."""
    with tempfile.TemporaryDirectory() as work:
        source, target = os.path.join(work, "in"), os.path.join(work, "out")
        np.concatenate([np.asarray(x, dtype=np.float64) for x in inputs]).tofile(source)
        done = subprocess.run([program, job, source, target, str(rounds)], check=True,
                              capture_output=True, text=True)
        return float(done.stdout), np.fromfile(target).reshape(-1, count)


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def report(name, count, ours, theirs, gap, refused):
    print(f"  {name:22s} {count:6d}  Varnoke {ours:9.4f} s  SciPy {theirs:9.3f} s  "
          f"{theirs / ours:8.1f} x   largest relative difference {gap:.2g}"
          f"{f', refused by one side only: {refused}' if refused else ''}")


def compare(ours, theirs):
    ours, theirs = np.asarray(ours, dtype=float), np.asarray(theirs, dtype=float)
    both = np.isfinite(ours) & np.isfinite(theirs)
    gap = float(np.max(np.abs(ours[both] / theirs[both] - 1))) if both.any() else 0.0
    return gap, int(np.sum(np.isfinite(ours) != np.isfinite(theirs)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--designs", type=int, default=10_000)
    parser.add_argument("--best", type=int, default=100, help="designs for the best feed")
    parser.add_argument("--rounds", type=int, default=3, help="passes of the library's loop")
    options = parser.parse_args()
    n = options.designs
    a, b, freq, gain, e, h, level, f_over_d = seeded(n)
    print(f"{n} seeded designs ({options.best} for the best feed); Varnoke: the fastest of "
          f"{options.rounds} passes of the bare C++ loop; SciPy: one pass; one thread each")

    ours, gain_horns = loop(options.program, "exact", (a, b, freq, gain), n, options.rounds)
    theirs, exact = timed(lambda: exact_gain(a, b, freq, gain))
    report("exact gain", n, ours, theirs, *compare(gain_horns, np.array(exact)))

    ours, width_horns = loop(options.program, "widths", (a, b, freq, e, h, level), n,
                             options.rounds)
    theirs, found = timed(lambda: [beamwidths(*x) for x in zip(a, b, freq, e, h, level)])
    sized = np.array([x if x is not None else (np.nan,) * 3 for x in found]).T
    report("beamwidths", n, ours, theirs, *compare(width_horns, sized))

    edge = np.degrees(2 * np.arctan(1 / (4 * f_over_d)))
    ours, feeds = loop(options.program, "feed", (a, b, freq, f_over_d, np.full(n, 0.1)), n,
                       options.rounds)
    theirs, found = timed(lambda: [beamwidths(*x, 0.1) for x in zip(a, b, freq, 2 * edge,
                                                                      2 * edge)])
    sized = np.array([x if x is not None else (np.nan,) * 3 for x in found]).T
    report("dish feed, 10 dB taper", n, ours, theirs, *compare(feeds, sized))

    # The figures of the exact-gain horns for their dishes.
    A, B, P = gain_horns
    ours, figures = loop(options.program, "dish", (a, b, A, B, P, freq, f_over_d), n,
                         options.rounds)
    theirs, found = timed(lambda: [dish(Fields(*x[:5], C_MM_GHZ / x[5]), x[6])
                                   for x in zip(a, b, A, B, P, freq, f_over_d)])
    report("dish's figures", n, ours, theirs, *compare(figures[1:4], np.array(found).T[1:4]))

    m = options.best
    ours, best = loop(options.program, "feed",
                      (a[:m], b[:m], freq[:m], f_over_d[:m], np.full(m, np.nan)), m,
                      options.rounds)
    starts = [None if np.isnan(feeds[0][k]) else (feeds[0][k],) for k in range(m)]
    theirs, found = timed(lambda: [best_feed(a[k], b[k], freq[k], f_over_d[k], starts[k])
                                   for k in range(m)])
    ours_eta = loop(options.program, "dish", (a[:m], b[:m], *best, freq[:m], f_over_d[:m]), m,
                    1)[1][1]
    theirs_eta = loop(options.program, "dish",
                      (a[:m], b[:m], *np.array(found).T, freq[:m], f_over_d[:m]), m, 1)[1][1]
    report("dish feed, best", m, ours, theirs, *compare(ours_eta, theirs_eta))
    higher = int(np.sum(ours_eta > theirs_eta + 1e-9))
    lower = int(np.sum(ours_eta < theirs_eta - 1e-9))
    print(f"    best feed's efficiency: Varnoke's higher on {higher}, SciPy's on {lower} of {m}")


if __name__ == "__main__":
    main()

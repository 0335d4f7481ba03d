"""The horns sized for a job, and the dish's figures, against references written here from their
definitions: mpmath at 30 digits for the arc tangent, the optimum phase constants and the
exact-gain horn; SciPy (quad, brentq) for the beamwidth horns and the dish's integrals, whose
widths and phase centre come from roots and maxima. The probe answers for the library."""

import math
import os
import random
import subprocess

import mpmath
import numpy as np
import pytest
from scipy import integrate, optimize
from scipy.special import fresnel as scipy_fresnel

mpmath.mp.dps = 30
PROBE = os.environ["VARNOKE_HORN_PROBE"]
C_MM_GHZ = 299.792458

# Four guides across the bands, each in the middle of its own.
GUIDES = {
    "WR-284": (72.136, 34.036, 3.3),
    "WR-90": (22.86, 10.16, 10.0),
    "WR-28": (7.112, 3.556, 33.0),
    "WR-10": (2.54, 1.27, 94.0),
}


def ask(lines):
    answer = subprocess.run([PROBE], input="".join(line + "\n" for line in lines),
                            capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(answer) == len(lines)
    return [[w if w in ("refused",) or w.isidentifier() else float(w) for w in line.split()]
            for line in answer]


def line(verb, *values):
    return " ".join([verb] + [v if isinstance(v, str) else repr(float(v)) for v in values])


def close(got, exact, bound):
    return abs(got - exact) <= bound * abs(exact)


# --- the definitions at 30 digits ---------------------------------------------------------


def F(x):
    return mpmath.mpc(mpmath.fresnelc(x), mpmath.fresnels(x))


def directivity(a, b, A, B, P, freq):
    """D of the analysis from the horn's own apex distances."""
    mp = mpmath.mpf
    a, b, A, B, P = (mp(x) for x in (a, b, A, B, P))
    lam = mp(C_MM_GHZ) / mp(freq)
    le, lh = P * B / (B - b), P * A / (A - a)
    w = B / mpmath.sqrt(2 * lam * le)
    r_e = abs(F(w)) ** 2 / w ** 2
    root = mpmath.sqrt(lam * lh)
    u = (root / A + A / root) / mpmath.sqrt(2)
    v = (root / A - A / root) / mpmath.sqrt(2)
    t = A ** 2 / (8 * lam * lh)
    r_h = mpmath.pi ** 2 / (64 * t) * abs(F(u) - F(v)) ** 2
    return 32 / mpmath.pi * A * B / lam ** 2 * r_e * r_h


def family(a, b, lam, s, t, A):
    P = A * (A - a) / (8 * lam * t)
    return A, (b + mpmath.sqrt(b * b + 32 * lam * P * s)) / 2, P


def optimum():
    def e_plane(s):
        w = 2 * mpmath.sqrt(s)
        return mpmath.sqrt(s) * abs(F(w)) ** 2 / w ** 2

    def h_plane(t):
        x = mpmath.sqrt(t)
        return mpmath.sqrt(t) * mpmath.pi ** 2 / (64 * t) * abs(F(1 / (4 * x) + 2 * x) -
                                                            F(1 / (4 * x) - 2 * x)) ** 2
    return (mpmath.findroot(lambda s: mpmath.diff(e_plane, s), 0.26),
            mpmath.findroot(lambda t: mpmath.diff(h_plane, t), 0.4))


OPTIMUM = optimum()


def exact_gain_horn(a, b, freq, gain, s, t):
    mp = mpmath.mpf
    a, b, gain, s, t = (mp(x) for x in (a, b, gain, s, t))
    lam = mp(C_MM_GHZ) / mp(freq)

    def excess(A):
        return directivity(a, b, *family(a, b, lam, s, t, A), freq) / gain - 1
    hi = 2 * a
    while excess(hi) < 0:
        hi *= 2
    A = mpmath.findroot(excess, (a * (1 + mp(10) ** -20), hi), solver="anderson")
    return family(a, b, lam, s, t, A)


def test_arc_tangent_is_within_two_units_in_the_last_place():
    rng = random.Random(38)
    # The reduction's seams (7/16, 11/16, 19/16, 39/16) from both sides, and far beyond.
    seams = [x * (1 + e) for x in (7 / 16, 11 / 16, 19 / 16, 39 / 16) for e in (-1e-16, 0, 1e-16)]
    values = [0.0, 5e-324, 1e-300, 1e-8, 0.1, 0.5, 1.0, 1.5, 2.0, 10.0, 1e8, 1e300] + seams + \
        [10 ** rng.uniform(-6, 6) for _ in range(2000)]
    values += [-v for v in values[:20]]
    answers = ask([line("atan", v) for v in values])
    for x, (got,) in zip(values, answers):
        exact = mpmath.atan(mpmath.mpf(x))
        assert abs(got - exact) <= 2 * math.ulp(float(exact)) or got == float(exact), x
    assert ask(["atan inf", "atan -inf"]) == [[float(mpmath.pi / 2)], [-float(mpmath.pi / 2)]]


def test_optimum_phase_constants_to_the_last_bits():
    # Within a few units in the last place: the Fresnel integrals' own accuracy, through the
    # derivative whose root they are.
    (s, t), = ask(["optimum"])
    assert close(s, OPTIMUM[0], 1e-15) and close(t, OPTIMUM[1], 1e-15), (s, t, OPTIMUM)
    # The exact forms of the textbook's 1/4 and 3/8.
    assert round(s, 6) == 0.262426 and round(t, 6) == 0.396479


GAINS = [20.0, 100.0, 1000.0, 31622.776601683792]
PHASES = {"optimum": ("opt", "opt"), "textbook": (0.25, 0.375), "other": (0.1, 0.6)}
GAIN_CASES = [(guide, gain, phase) for guide in GUIDES for gain in GAINS for phase in PHASES]


@pytest.mark.parametrize("guide,gain,phase", GAIN_CASES)
def test_the_exact_gain_horn(guide, gain, phase):
    a, b, freq = GUIDES[guide]
    s, t = PHASES[phase]
    (A, B, P), = ask([line("gain", a, b, freq, gain, s, t)])
    exact = exact_gain_horn(a, b, freq, gain, *(OPTIMUM if s == "opt" else (s, t)))
    for got, value in zip((A, B, P), exact):
        assert close(got, value, 1e-12), (got, value)
    # The horn the analysis sees has the gain asked for.
    (D, *_), = ask([line("analyze", a, b, A, B, P, freq, "inf")])
    assert close(D, gain, 1e-13)


@pytest.mark.parametrize("guide", GUIDES)
def test_the_textbook_phase_constants_give_the_textbook_horn(guide):
    # s = 1/4 and t = 3/8: ℓH = A²/(3λ) and ℓE = B²/(2λ) with one flare for both planes.
    a, b, freq = GUIDES[guide]
    lam = C_MM_GHZ / freq
    (A, B, P), = ask([line("gain", a, b, freq, 100.0, 0.25, 0.375)])
    analysis = ask([line("analyze", a, b, A, B, P, freq, "inf")])[0]
    assert close(analysis[4], 0.25, 1e-14) and close(analysis[5], 0.375, 1e-14)
    assert close(P * A / (A - a), A * A / (3 * lam), 1e-14)
    assert close(P * B / (B - b), B * B / (2 * lam), 1e-14)


@pytest.mark.parametrize("guide", GUIDES)
def test_a_gain_below_the_familys_smallest_is_refused_with_it(guide):
    a, b, freq = GUIDES[guide]
    # The horn of the family as A comes down to a: 1e-25 from it, its directivity is the
    # limit's to 25 digits.
    with mpmath.workdps(60):
        a_, b_ = mpmath.mpf(a), mpmath.mpf(b)
        near = a_ * (1 + mpmath.mpf(10) ** -25)
        smallest = directivity(a_, b_, *family(a_, b_, C_MM_GHZ / mpmath.mpf(freq), *OPTIMUM,
                                                near), freq)
    answers = ask([line("gain", a, b, freq, float(smallest) * 0.999, "opt", "opt"),
                   line("gain", a, b, freq, float(smallest) * 1.05, "opt", "opt")])
    assert answers[0][:2] == ["refused", "gain_not_reached"]
    assert close(answers[0][2], smallest, 1e-12)
    assert answers[1][0] != "refused"


# --- beamwidths, by SciPy -----------------------------------------------------------------


def window(m, w):
    """exp(iπm²/2)·conj(F(m + w) - F(m - w)), I_E(k sin θ) up to a factor common to all θ."""
    s1, c1 = scipy_fresnel(m + w)
    s2, c2 = scipy_fresnel(m - w)
    return np.exp(0.5j * np.pi * m * m) * ((c1 - c2) - 1j * (s1 - s2))


class Fields:
    """The far fields of a horn (A, B, apex distances, λ) relative to the axis, obliquity in."""

    def __init__(self, A, B, le, lh, lam):
        self.lam = lam
        self.mu_e, self.w_e = math.sqrt(2 * le / lam), B / math.sqrt(2 * lam * le)
        self.mu_h, self.w_h = math.sqrt(2 * lh / lam), A / math.sqrt(2 * lam * lh)
        self.nu = lam * self.mu_h / (2 * A)
        self.e0, self.h0 = self._e(0.0), self._h(0.0)

    @classmethod
    def of(cls, a, b, A, B, P, lam):
        return cls(A, B, P * B / (B - b), P * A / (A - a), lam)

    def _e(self, theta):
        return window(self.mu_e * np.sin(theta), self.w_e)

    def _h(self, theta):
        m = self.mu_h * np.sin(theta)
        return window(m - self.nu, self.w_h) + window(m + self.nu, self.w_h)

    def e(self, theta):
        return (1 + np.cos(theta)) / 2 * self._e(theta) / self.e0

    def h(self, theta):
        return (1 + np.cos(theta)) / 2 * self._h(theta) / self.h0


def root(f, lo, hi):
    """brentq, where the samples that bracket the root were taken by NumPy's vectorised sin and
    exp, whose last bit may differ from the scalar's: an end that misses the sign by rounding
    is the root."""
    flo, fhi = f(lo), f(hi)
    if flo * fhi > 0:
        return lo if abs(flo) < abs(fhi) else hi
    return optimize.brentq(f, lo, hi, xtol=1e-14, rtol=1e-15)


def first_width(power, lam, size, level):
    """Twice the first angle (degrees) where power(θ in degrees) falls to level, at a sample of
    a grid twice as fine as the analysis's, or in a dip between samples; inf where it does not
    within 90 degrees."""
    count = math.ceil(90 / min(0.5, lam / (16 * size) * 180 / math.pi))
    angles = np.linspace(0, 90, count + 1)
    p = power(angles)
    f = lambda x: power(x) - level  # noqa: E731
    for i in range(1, count + 1):
        if p[i] <= level:
            return 2 * root(f, angles[i - 1], angles[i])
        if i < count and p[i] < p[i - 1] and p[i] <= p[i + 1]:
            dip = optimize.minimize_scalar(power, bounds=(angles[i - 1], angles[i + 1]),
                                           method="bounded", options={"xatol": 1e-12})
            if dip.fun <= level:
                return 2 * root(f, angles[i - 1], dip.x)
    return math.inf


def t_star():
    return float(OPTIMUM[1])


def h_width(a, b, lam, A, level):
    P = A * (A - a) / (8 * lam * t_star())
    fields = Fields(A, 2 * b, 2 * P, P * A / (A - a), lam)
    return first_width(lambda x: abs(fields.h(np.radians(x))) ** 2, lam, A, level)


def e_width(a, b, lam, A, s, level):
    P = A * (A - a) / (8 * lam * t_star())
    B = (b + math.sqrt(b * b + 32 * lam * P * s)) / 2
    fields = Fields.of(a, b, A, B, P, lam)
    return first_width(lambda x: abs(fields.e(np.radians(x))) ** 2, lam, B, level)


def crossing(f, lo, hi):
    """The root of f between lo (f > 0, or inf) and hi (f <= 0): bisection while f is infinite
    at lo, then brentq."""
    while math.isinf(f(lo)):
        mid = 0.5 * (lo + hi)
        if f(mid) <= 0:
            hi = mid
        else:
            lo = mid
        if hi - lo <= 1e-15 * hi:
            return hi
    return optimize.brentq(f, lo, hi, xtol=1e-15 * hi, rtol=1e-15)


def aperture_side(a, b, freq, h, level):
    lam = C_MM_GHZ / freq
    lo, hi = a * (1 + 1e-12), 1.05 * a
    while h_width(a, b, lam, hi, level) > h:
        lo, hi = hi, hi * 1.05
    return crossing(lambda x: h_width(a, b, lam, x, level) - h, lo, hi)


def beamwidth_horn(a, b, freq, e, h, level):
    """A from the H-plane width (it falls as A grows); then B, the first B up from b, in steps
    of s of 1/500, whose E-plane width comes down to e, on the branch that comes down from b:
    where the width grows again first, ("narrowest", the least width of the branch)."""
    lam = C_MM_GHZ / freq
    A = aperture_side(a, b, freq, h, level)
    P = A * (A - a) / (8 * lam * t_star())
    widths = [e_width(a, b, lam, A, 1e-12, level)]
    for k in range(1, 1000):
        s = k / 500
        widths.append(e_width(a, b, lam, A, s, level))
        if widths[-1] <= e:
            s = crossing(lambda x: e_width(a, b, lam, A, x, level) - e, max(s - 1 / 500, 1e-12), s)
            return A, (b + math.sqrt(b * b + 32 * lam * P * s)) / 2, P
        if widths[-1] > widths[-2]:
            narrowest = optimize.minimize_scalar(
                lambda x: e_width(a, b, lam, A, x, level), bounds=((k - 2) / 500, s),
                method="bounded", options={"xatol": 1e-12})
            return "narrowest", narrowest.fun
    raise AssertionError("no end to the branch")


HALF_POWER = 0.5
WIDTH_CASES = {
    "narrow at 3 dB": (12.0, 14.0, HALF_POWER),
    "broad at 10 dB": (65.0, 70.0, 0.1),
    # The E-plane width at this flare comes down to 60.13° and grows again (to grow yet more
    # and, at s near 2, dip below 60° once more, where a dip in the pattern touches -10 dB).
    "beyond the branch": (60.0, 70.0, 0.1),
    "unequal at 6 dB": (35.0, 20.0, 0.251188643150958),
    "at 1 dB": (10.0, 9.0, 0.7943282347242815),
}


@pytest.mark.parametrize("guide,case", [(g, c) for g in GUIDES for c in WIDTH_CASES])
def test_the_beamwidth_horn(guide, case):
    a, b, freq = GUIDES[guide]
    e, h, level = WIDTH_CASES[case]
    got, = ask([line("widths", a, b, freq, e, h, level)])
    exact = beamwidth_horn(a, b, freq, e, h, level)
    if exact[0] == "narrowest":
        assert got[:2] == ["refused", "e_narrower_than_reach"] and e < exact[1]
        assert close(got[2], exact[1], 1e-9), (got[2], exact[1])
        return
    A, B, P = got
    for value, reference in zip(got, exact):
        assert close(value, reference, 1e-9), (value, reference)
    widths = ask([line("beamwidth", a, b, A, B, P, freq, "inf", plane, level) for plane in "eh"])
    assert close(widths[0][0], e, 1e-12) and close(widths[1][0], h, 1e-12)


def test_beamwidths_out_of_reach_are_refused_with_the_reachable_limit():
    a, b, freq = GUIDES["WR-90"]
    lam = C_MM_GHZ / freq
    # H wider than the open guide's; E narrower than this flare allows (a broad H-plane, so a
    # short flare); E wider than the guide's narrow side gives.
    answers = ask([line("widths", a, b, freq, 60.0, 100.0, HALF_POWER),
                   line("widths", a, b, freq, 8.0, 60.0, HALF_POWER),
                   line("widths", a, b, freq, 179.0, 60.0, HALF_POWER)])
    assert answers[0][:2] == ["refused", "h_wider_than_reach"]
    assert close(answers[0][2], h_width(a, b, lam, a * (1 + 1e-12), HALF_POWER), 1e-9)

    assert answers[1][:2] == ["refused", "e_narrower_than_reach"]
    assert close(answers[1][2], beamwidth_horn(a, b, freq, 8.0, 60.0, HALF_POWER)[1], 1e-9)

    # As B comes down to b the flare's phase vanishes: the E-plane is the uniform aperture's,
    # ((1 + cos θ)/2)²·sinc²(b·sin θ/λ).
    assert answers[2][:2] == ["refused", "e_wider_than_reach"]
    uniform = first_width(lambda x: ((1 + np.cos(np.radians(x))) / 2 *
                                     np.sinc(b * np.sin(np.radians(x)) / lam)) ** 2,
                          lam, b, HALF_POWER)
    assert close(answers[2][2], uniform, 1e-9)


# --- the dish, by SciPy -------------------------------------------------------------------


def quad(f, lo, hi, points=None):
    return integrate.quad(f, lo, hi, points=points, limit=2000, epsabs=1e-14, epsrel=1e-12)[0]


def dish_reference(fields, lam, f_over_d, depth):
    """The figures from their definitions: the integrals by adaptive quadrature, the phase
    centre by a scan of d from -λ to depth + λ and brentq on dη/dd from the best sample."""
    k = 2 * math.pi / lam
    edge = 2 * math.atan(1 / (4 * f_over_d))

    def power(theta):
        return (abs(fields.e(theta)) ** 2 + abs(fields.h(theta)) ** 2) / 2 * math.sin(theta)

    total = quad(power, 0, edge) + quad(power, edge, math.pi / 2) + \
        quad(power, math.pi / 2, math.pi) if edge < math.pi / 2 else \
        quad(power, 0, edge) + quad(power, edge, math.pi)
    inside = quad(power, 0, edge)

    def share(theta):
        return (fields.e(theta) + fields.h(theta)) / 2 * math.tan(theta / 2)

    def integral(d, weight=lambda theta: 1):
        def part(theta, which):
            value = share(theta) * weight(theta) * np.exp(1j * k * d * (math.cos(theta) - 1))
            return value.real if which == 0 else value.imag
        return complex(quad(lambda x: part(x, 0), 0, edge), quad(lambda x: part(x, 1), 0, edge))

    # The scan on 4000 midpoints of the cone, each d's |N|² near enough to choose the peak.
    theta = (np.arange(4000) + 0.5) * edge / 4000
    shares = np.array([share(x) for x in theta]) * edge / 4000
    ds = np.linspace(-lam, depth + lam, 2001)
    sums = np.abs(np.exp(1j * k * ds[:, None] * (np.cos(theta)[None, :] - 1)) @ shares) ** 2
    j = int(np.argmax(sums))

    def slope(d):
        n = integral(d)
        dn = integral(d, lambda x: 1j * k * (math.cos(x) - 1))
        return 2 * (n.conjugate() * dn).real
    d = optimize.brentq(slope, ds[j - 1], ds[j + 1], xtol=1e-13, rtol=1e-15)
    efficiency = 2 * (4 * f_over_d) ** 2 * abs(integral(d)) ** 2 / total
    return [math.degrees(edge), efficiency, inside / total, efficiency / (inside / total), d]


EXAMPLE = (22.86, 10.16, 135.0, 104.022840396592, 168.21, 10.0)
DISH_CASES = {
    "example, deep dish": (EXAMPLE, 0.3),
    "example, f/D 0.6": (EXAMPLE, 0.6),
    "example, shallow dish": (EXAMPLE, 1.5),
    "small WR-90 horn, f/D 0.45": ((22.86, 10.16, 40.0, 28.0, 20.0, 10.0), 0.45),
    "WR-28 horn, f/D 0.8": ((7.112, 3.556, 20.0, 15.0, 25.0, 33.0), 0.8),
    "WR-284 horn, f/D 0.35": ((72.136, 34.036, 110.0, 70.0, 60.0, 3.3), 0.35),
    "WR-10 horn, f/D 0.6": ((2.54, 1.27, 6.0, 4.5, 5.0, 94.0), 0.6),
}


@pytest.mark.parametrize("name", DISH_CASES)
def test_dish_figures(name):
    (a, b, A, B, P, freq), f_over_d = DISH_CASES[name]
    lam = C_MM_GHZ / freq
    got, = ask([line("dish", a, b, A, B, P, freq, f_over_d)])
    depth = max(P * B / (B - b), P * A / (A - a))
    exact = dish_reference(Fields.of(a, b, A, B, P, lam), lam, f_over_d, depth)
    for column, value, reference in zip(("edge", "efficiency", "spillover", "illumination"),
                                        got, exact):
        assert close(value, reference, 1e-10), (column, value, reference)
    assert abs(got[4] - exact[4]) <= 1e-10 * (abs(exact[4]) + lam), (got[4], exact[4])


@pytest.mark.parametrize("edge", [20.0, 45.0, 66.0, 89.0, 120.0])
def test_the_textbook_feeds(edge):
    f_over_d = 1 / (4 * math.tan(math.radians(edge) / 2))
    (sec2, cos) = ask([line("ideal", "sec2", f_over_d), line("ideal", "cos", f_over_d)])
    # sec²(θ/2) out to the edge fills the dish evenly with no spillover: 1 exactly.
    assert close(sec2[1], 1, 1e-13) and close(sec2[2], 1, 1e-13)
    # cos θ: 2·cot²(θ0/2)·|∫₀^θ0 cos θ tan(θ/2) dθ|² / ∫₀^(π/2) cos²θ sin θ dθ, with d = 0.
    theta0 = mpmath.radians(edge)
    inner = mpmath.quad(lambda x: mpmath.cos(x) * mpmath.tan(x / 2), [0, min(theta0, mpmath.pi / 2)])
    exact = 2 * mpmath.cot(theta0 / 2) ** 2 * inner ** 2 * 3
    assert close(cos[1], exact, 1e-12), (cos[1], exact)
    assert abs(cos[4]) < 1e-12
    if edge == 66.0:
        assert round(cos[1], 3) == 0.829


FEED_RATIOS = [0.4, 0.6, 1.0]


@pytest.mark.parametrize("guide,f_over_d", [(g, r) for g in GUIDES for r in FEED_RATIOS])
def test_the_dish_feeds(guide, f_over_d):
    a, b, freq = GUIDES[guide]
    lam = C_MM_GHZ / freq
    edge = math.degrees(2 * math.atan(1 / (4 * f_over_d)))
    tapered, best = ask([line("feed", a, b, freq, f_over_d, 0.1),
                         line("feed", a, b, freq, f_over_d, "best")])
    # A taper of 10 dB is the beamwidth horn of 2·θ0 at -10 dB: both edges at -10 dB.
    for got, value in zip(tapered, beamwidth_horn(a, b, freq, 2 * edge, 2 * edge, 0.1)):
        assert close(got, value, 1e-9), (got, value)
    (e_power, h_power, *_), = ask([line("pattern", a, b, *tapered, freq, "inf", edge)])
    assert close(e_power, 0.1, 1e-12) and close(h_power, 0.1, 1e-12)
    # The best feed beats the 10 dB taper on the same dish, and no nearby horn of the family
    # beats it.
    figures = ask([line("dish", a, b, *horn, freq, f_over_d) for horn in (tapered, best)])
    assert figures[1][1] > figures[0][1]
    A, B, P = best
    t = t_star()
    s = (2 * B - b) ** 2 / (32 * lam * P) - b * b / (32 * lam * P)
    around = []
    for dA, ds in ((1e-3, 0), (-1e-3, 0), (0, 1e-3), (0, -1e-3)):
        A2 = A * (1 + dA)
        P2 = A2 * (A2 - a) / (8 * lam * t)
        B2 = (b + math.sqrt(b * b + 32 * lam * P2 * (s + ds))) / 2
        around.append(line("dish", a, b, A2, B2, P2, freq, f_over_d))
    for neighbour in ask(around):
        assert neighbour[1] < figures[1][1]

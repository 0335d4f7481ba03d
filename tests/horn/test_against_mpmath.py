"""The horn library against mpmath: the Fresnel integrals, the directivity, the patterns and
the figures read off them, each evaluated here from its definition at 30 digits, at the same
double inputs the probe was given."""

import math
import os
import random
import subprocess

import mpmath
import pytest

from reference_cache import ReferenceCache

mpmath.mp.dps = 30
PROBE = os.environ["VARNOKE_HORN_PROBE"]
# The slowest of the values below, kept between runs where the suite asks for that.
REFERENCE = ReferenceCache(__file__)
C_MM_GHZ = mpmath.mpf("299.792458")


def ask(lines):
    answer = subprocess.run([PROBE], input="".join(line + "\n" for line in lines),
                            capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(answer) == len(lines)
    return [[None if w == "none" else float(w) for w in line.split()] for line in answer]


def fresnel(x):
    return mpmath.mpc(mpmath.fresnelc(x), mpmath.fresnels(x))


# Hard arguments: zero, tiny, where the series gives way to the continued fraction (1.5), the
# region where the fraction is slowest, and large ones whose x² needs more than a double: from
# 2^28 on the low part of x² passes several quarter turns, from 2^54 on it alone carries the
# phase, and just below 2^64 the last argument that is not (1 + i)/2.
HARD = [0.0, 5e-324, 1e-300, 1e-8, 0.25, 1.0, 1.4999999999999998, 1.5, 1.5000000000000002,
        1.873790183304469, 2.0, 3.7, 7.0, 33.3, 99.99999999999999, 100.0, 100.00000000000001,
        1234.5678, 9999.999999999998, 1e4, 2.0 ** 28 + 1.0, 2.76e8, 3.0e9 + 0.5, 2.0 ** 52 - 1.0,
        2.0 ** 53 + 2.0, 1.5 * 2.0 ** 54 + 4.0, 1e18, 2.0 ** 63 + 2.0 ** 11,
        2.0 ** 64 * (1.0 - 2.0 ** -53)]

# Below 100 the series and the tail's continued fraction leave about 5e-16; beyond it C and S
# are (1 + i)/2 less a small tail, and the only error left is the rounding of that sum, under
# ulp(1/2)/2 = 5.6e-17.
NEAR_BOUND = 1e-15
FAR_BOUND = 1e-16


def fresnel_cases():
    rng = random.Random(29)
    below_100 = [rng.uniform(0.0, 100.0) for _ in range(1500)]
    above_100 = [2.0 ** rng.uniform(math.log2(100.0), 64.0) for _ in range(600)]
    return [(x, NEAR_BOUND if x < 100.0 else FAR_BOUND) for x in HARD] + \
           [(x, NEAR_BOUND) for x in below_100] + [(x, FAR_BOUND) for x in above_100]


@REFERENCE.remember
def exact_fresnel(x):
    # The phase πx²/2 needs the digits of x² and 30 more.
    with mpmath.workdps(30 + 2 * max(0, math.ceil(math.log10(x + 1.0)))):
        return fresnel(mpmath.mpf(x))


def test_fresnel_integrals_are_within_their_bounds():
    cases = fresnel_cases()
    args = [x for x, _ in cases] + [-x for x, _ in cases[:len(HARD)]]
    answers = ask([f"fresnel {x!r}" for x in args])
    worst = []
    for (x, bound), (c, s) in zip(cases, answers):
        exact = exact_fresnel(x)
        error = max(abs(c - exact.real), abs(s - exact.imag))
        if error > bound:
            worst.append((x, float(error)))
    assert not worst, worst[:10]
    # Odd in x, exactly.
    for (x, _), (c, s), (cn, sn) in zip(cases, answers, answers[len(cases):]):
        assert (cn, sn) == (-c, -s), x


def fresnel_at_infinity_and_nan():
    return ask(["fresnel inf", "fresnel -inf", "fresnel nan", "fresnel 1e300"])


def test_fresnel_limits():
    (c, s), (cn, sn), (cnan, snan), (cbig, sbig) = fresnel_at_infinity_and_nan()
    assert (c, s, cn, sn) == (0.5, 0.5, -0.5, -0.5)
    assert math.isnan(cnan) and math.isnan(snan)
    assert (cbig, sbig) == (0.5, 0.5)


# --- the horn -----------------------------------------------------------------------------

class Reference:
    """One horn at one frequency, the model's definitions at 30 digits."""

    def __init__(self, a, b, A, B, P, f, R):
        self.horn = (a, b, A, B, P, f, R)
        mp = mpmath.mpf
        self.A, self.B = mp(A), mp(B)
        self.lam = C_MM_GHZ / mp(f)
        self.k = 2 * mpmath.pi / self.lam
        to_range = 0 if R == math.inf else 1 / mp(R)
        self.kE = (mp(B) - mp(b)) / (mp(P) * mp(B)) + to_range
        self.kH = (mp(A) - mp(a)) / (mp(P) * mp(A)) + to_range
        self.muE = mpmath.sqrt(2 / (self.lam * self.kE))
        self.wE = self.B * mpmath.sqrt(self.kE / (2 * self.lam))
        self.muH = mpmath.sqrt(2 / (self.lam * self.kH))
        self.wH = self.A * mpmath.sqrt(self.kH / (2 * self.lam))
        self.nuH = self.lam * self.muH / (2 * self.A)
        self.axisE = self._eField(0)
        self.axisH = self._hField(0)

    def __repr__(self):
        return f"Reference{self.horn!r}"

    def directivity(self):
        lam, A, B = self.lam, self.A, self.B
        w = B / mpmath.sqrt(2 * lam / self.kE)
        rE = abs(fresnel(w)) ** 2 / w ** 2
        root = mpmath.sqrt(lam / self.kH)
        u = (root / A + A / root) / mpmath.sqrt(2)
        v = (root / A - A / root) / mpmath.sqrt(2)
        t = A ** 2 * self.kH / (8 * lam)
        rH = mpmath.pi ** 2 / (64 * t) * abs(fresnel(u) - fresnel(v)) ** 2
        return 32 / mpmath.pi * A * B / lam ** 2 * rE * rH, rE, rH

    # The closed forms, by completing the square in the aperture's phase.
    def _eField(self, sin_theta):
        centre = sin_theta * self.muE
        return abs(fresnel(centre + self.wE) - fresnel(centre - self.wE))

    def _hField(self, sin_theta):
        centre = sin_theta * self.muH
        first = fresnel(centre - self.nuH + self.wH) - fresnel(centre - self.nuH - self.wH)
        second = fresnel(centre + self.nuH + self.wH) - fresnel(centre + self.nuH - self.wH)
        turn = mpmath.expj(-2 * mpmath.pi * sin_theta / (self.kH * self.A))
        return abs(first + turn * second)

    def power(self, plane, degrees):
        theta = mpmath.radians(degrees)
        obliquity = (1 + mpmath.cos(theta)) / 2
        if plane == "e":
            return (obliquity * self._eField(mpmath.sin(theta)) / self.axisE) ** 2
        return (obliquity * self._hField(mpmath.sin(theta)) / self.axisH) ** 2

    # The definitions themselves, by quadrature.
    @REFERENCE.remember
    def field_by_quadrature(self, plane, degrees):
        """The complex far field relative to the axis's, the obliquity factor included."""
        theta = mpmath.radians(degrees)
        k = self.k
        if plane == "e":
            half, curvature, taper = self.B / 2, self.kE, lambda y: 1
        else:
            half, curvature, taper = self.A / 2, self.kH, lambda x: mpmath.cos(mpmath.pi * x / self.A)

        def integral(q):
            return mpmath.quad(
                lambda y: taper(y) * mpmath.expj(-(q * y + k * y * y * curvature / 2)),
                mpmath.linspace(-half, half, 17))
        obliquity = (1 + mpmath.cos(theta)) / 2
        return obliquity * integral(k * mpmath.sin(theta)) / integral(0)

    def power_by_quadrature(self, plane, degrees):
        return abs(self.field_by_quadrature(plane, degrees)) ** 2

    # The pattern as a function of m = mu·sin θ: the fields stripped of a phase common to every
    # angle, W(x) = (F(x + w) - F(x - w))·exp(-iπ(x² + w²)/2) for the E-plane and the sum of the
    # two windows at m ∓ nu for the H-plane, with their analytic derivatives.
    def _window(self, x, w):
        return (fresnel(x + w) - fresnel(x - w)) * mpmath.expj(-mpmath.pi * (x * x + w * w) / 2)

    def _power_terms(self, plane, m):
        """Q = |F|², Q' and Q'' at m."""
        pi = mpmath.pi
        if plane == "e":
            w = self.wE
            s, c = mpmath.sin(pi * m * w), mpmath.cos(pi * m * w)
            f = self._window(m, w)
            df = 2j * s - 1j * pi * m * f
            ddf = 2j * pi * w * c - 1j * pi * f - 1j * pi * m * df
        else:
            w, nu = self.wH, self.nuH
            c = mpmath.cos(pi * m * w)
            first, last = self._window(m - nu, w), self._window(m + nu, w)
            f, u = first + last, first - last
            df = -1j * pi * (m * f - nu * u)
            du = -4j * c - 1j * pi * (m * u - nu * f)
            ddf = -1j * pi * (f + m * df - nu * du)
        q = abs(f) ** 2
        dq = 2 * (f.real * df.real + f.imag * df.imag)
        ddq = 2 * abs(df) ** 2 + 2 * (f.real * ddf.real + f.imag * ddf.imag)
        return q, dq, ddq

    def _sign(self, plane, degrees):
        """(P, Z, dZ/dm) at an angle: Z = mu²·c·(1 + c)·Q' - 2m·Q has the sign of dP/dθ."""
        mu = self.muE if plane == "e" else self.muH
        theta = mpmath.radians(degrees)
        m, c = mu * mpmath.sin(theta), mpmath.cos(theta)
        q, dq, ddq = self._power_terms(plane, m)
        z = mu ** 2 * c * (1 + c) * dq - 2 * m * q
        if c > 0:
            dc = -m / (mu ** 2 * c)
            dz = mu ** 2 * dc * (1 + 2 * c) * dq + mu ** 2 * c * (1 + c) * ddq - 2 * q - 2 * m * dq
        else:
            dz = -mpmath.inf
        axis = self.axisE if plane == "e" else self.axisH
        return ((1 + c) / 2) ** 2 * q / axis ** 2, z, dz

    @REFERENCE.remember
    def figures(self, plane, step=mpmath.mpf("0.2"), levels=(mpmath.mpf(1) / 2, mpmath.mpf(1) / 10)):
        """The beamwidths at the levels (half power and -10 dB unless given), and the side lobe,
        from the sign changes of dP/dθ: those between the points of a fine grid, and the pairs
        within a gap that its derivative shows, where dZ changes sign and Z at its turn has the
        other sign. Between two sign changes P is monotone: the first crossing of a level is
        where P first passes it from one sign change or grid point to the next; the side lobe
        the highest top past the first dip."""
        count = int(90 / step)
        angles = [i * step for i in range(count + 1)]
        values = [self._sign(plane, x) for x in angles]

        def root(function, lo, hi):
            return mpmath.findroot(function, (lo, hi), solver="illinois", tol=mpmath.mpf(10) ** -26,
                                   maxsteps=200)

        z_at = lambda x: self._sign(plane, x)[1]  # noqa: E731
        dz_at = lambda x: self._sign(plane, x)[2]  # noqa: E731
        # Sign changes: (where, +1 for a dip, -1 for a top), in order.
        changes = []
        for i in range(count):
            lo, hi = angles[i], angles[i + 1]
            z_lo = values[i][1] if i > 0 else values[i][2]  # on the axis, Z's slope's sign
            z_hi = values[i + 1][1]
            if z_lo * z_hi < 0:
                changes.append((root(z_at, lo, hi) if i > 0 else None, 1 if z_lo < 0 else -1, lo, hi))
            elif i > 0 and values[i][2] * values[i + 1][2] < 0:
                turn = root(dz_at, lo, hi)
                if z_at(turn) * z_lo < 0:
                    kind = 1 if z_lo < 0 else -1
                    changes.append((root(z_at, lo, turn), kind, lo, turn))
                    changes.append((root(z_at, turn, hi), -kind, turn, hi))
        changes = [(where if where is not None else root(z_at, lo, hi), kind)
                   for where, kind, lo, hi in changes]

        def power(x):
            return self._sign(plane, x)[0]

        # The grid and the sign changes in order, with P at each.
        points = sorted([(x, v[0]) for x, v in zip(angles, values)] +
                        [(where, power(where)) for where, _ in changes])

        def crossing(level):
            for (a, pa), (b, pb) in zip(points, points[1:]):
                if pa > level >= pb:
                    return 2 * root(lambda x: power(x) - level, a, b)
            return None

        first_dip = next((where for where, kind in changes if kind > 0), None)
        sidelobe = None
        if first_dip is not None:
            tops = [power(where) for where, kind in changes if kind < 0 and where > first_dip]
            if tops:
                sidelobe = 10 * mpmath.log10(max(tops))
        return (*[crossing(mpmath.mpf(level)) for level in levels], sidelobe)


EXAMPLE = (22.86, 10.16, 135.0, 104.022840396592, 168.21)
HORNS = {
    # The worked example, sized at 10 GHz, across its band and at a finite range.
    "example at 10 GHz": EXAMPLE + (10.0, math.inf),
    "example at 8.2 GHz": EXAMPLE + (8.2, math.inf),
    "example at 12.4 GHz": EXAMPLE + (12.4, math.inf),
    "example at 1 m": EXAMPLE + (10.0, 1000.0),
    # A long flare: s and t near 1e-6, the aperture nearly in phase.
    "nearly in phase": (22.86, 10.16, 135.0, 104.02, 1.0e5, 10.0, math.inf),
    "in phase to 1e-6": (22.86, 10.16, 135.0, 104.02, 1.0e7, 10.0, math.inf),
    # A short, wide flare: s and t of 2 to 3, the E-plane's maximum off the axis.
    "large phase error": (22.86, 10.16, 200.0, 150.0, 60.0, 12.4, math.inf),
    # Just above the feed's cut-off (6.557 GHz), a small horn with a broad beam.
    "near cut-off": (22.86, 10.16, 30.0, 15.0, 20.0, 6.6, math.inf),
    # An E-plane side lobe of -9.54 dB: the pattern first reaches -10 dB at the bottom of a dip
    # 0.0007 dB deep, between the points a search samples.
    "dip to -10 dB": (11.977957840918952, 5.74401521768748, 62.38444044829167,
                      48.069679199876695, 75.46544929316435, 21.59871899448772, math.inf),
    # The E-plane's pattern falls from its main lobe through a shoulder at 38°: a dip 1.3e-6 dB
    # deep and the -9.74 dB lobe after it lie within 0.15° of each other, between any samples
    # a search could afford; only dP/dθ's sign shows them.
    "dip of 1e-6 dB": (54.618228293951155, 28.172158082281612, 145.10136439811424,
                       111.8063412600948, 69.442201104985926, 4.7602180506758023, math.inf),
    # The H-plane's first minimum, at 62.5°, is 1.5e-6 dB deep, and the -33.87 dB side lobe after
    # it exists only through it.
    "H-plane lobe through a 1e-6 dB dip": (3.055096988657755, 1.4192407209344877,
                                          15.961859305756576, 12.299244022189447,
                                          17.788132298110202, 77.709134041909564, math.inf),
}


def horn_line(verb, horn, *extra):
    return " ".join([verb] + [repr(float(v)) for v in horn + extra])


@pytest.mark.parametrize("name", HORNS)
def test_directivity(name):
    horn = HORNS[name]
    got = dict(zip(["D", "rE", "rH", "efficiency", "s", "t", "far_field"],
                   ask([horn_line("analyze", horn)])[0]))
    ref = Reference(*horn)
    D, rE, rH = ref.directivity()
    for key, exact in (("D", D), ("rE", rE), ("rH", rH),
                       ("efficiency", D * ref.lam ** 2 / (4 * mpmath.pi * ref.A * ref.B)),
                       ("s", ref.B ** 2 * ref.kE / (8 * ref.lam)),
                       ("t", ref.A ** 2 * ref.kH / (8 * ref.lam)),
                       ("far_field", 2 * max(ref.A, ref.B) ** 2 / ref.lam)):
        assert abs(got[key] / exact - 1) < 1e-12, (key, got[key], exact)


def test_directivity_keeps_its_digits_as_the_phase_error_vanishes():
    # t = 6e-11: the differences of the Fresnel integrals at u, v near 9e4 are 1e-5 of them.
    horn = (22.86, 10.16, 135.0, 104.02, 1.0e9, 10.0, math.inf)
    D, rE, rH = (mpmath.mpf(x) for x in Reference(*horn).directivity())
    got = ask([horn_line("analyze", horn)])[0]
    for value, exact in zip(got[:3], (D, rE, rH)):
        assert abs(value / exact - 1) < 1e-12


@pytest.mark.parametrize("name", ["example at 10 GHz", "example at 1 m", "large phase error",
                                  "near cut-off"])
def test_closed_forms_are_the_defining_integrals(name):
    ref = Reference(*HORNS[name])
    for plane in "eh":
        for degrees in (3, 17.5, 44, 80):
            closed = ref.power(plane, degrees)
            direct = ref.power_by_quadrature(plane, degrees)
            assert abs(closed - direct) <= mpmath.mpf(10) ** -20 * max(direct, 1), (plane, degrees)


@pytest.mark.parametrize("name", HORNS)
def test_patterns(name):
    horn = HORNS[name]
    ref = Reference(*horn)
    angles = [0.0, 1e-9, 0.5, 2.0, 7.25, 15.0, 30.0, 45.0, 61.0, 75.5, 89.0, 90.0]
    answers = ask([horn_line("pattern", horn, theta) for theta in angles])
    for theta, (e, h, e_db, h_db) in zip(angles, answers):
        for plane, got, level in (("e", e, e_db), ("h", h, h_db)):
            exact = ref.power(plane, mpmath.mpf(theta))
            # Relative to the value, or to a level 60 dB down where a null makes the relative
            # error meaningless.
            assert abs(got - exact) <= 1e-12 * max(exact, 1e-6), (plane, theta, got, exact)
            assert abs(level - 10 * math.log10(got)) <= 1e-13 * max(1, abs(level))


@pytest.mark.parametrize("name", HORNS)
def test_beamwidths_and_side_lobes(name):
    horn = HORNS[name]
    ref = Reference(*horn)
    got = ask([horn_line("analyze", horn)])[0]
    hp_e, hp_h, bw10_e, bw10_h, sl_e, sl_h = got[7:13]
    for plane, hp, bw10, sl in (("e", hp_e, bw10_e, sl_e), ("h", hp_h, bw10_h, sl_h)):
        exact_hp, exact_bw10, exact_sl = ref.figures(plane)
        for what, value, exact in (("hpbw", hp, exact_hp), ("bw10", bw10, exact_bw10)):
            if exact is None:
                assert value is None, (plane, what)
            else:
                assert value is not None and abs(value / exact - 1) < 1e-11, (plane, what, value,
                                                                              exact)
        if exact_sl is None:
            assert sl is None, plane
        else:
            assert sl is not None and abs(sl - exact_sl) < 1e-9, (plane, sl, exact_sl)


@pytest.mark.parametrize("name", ["example at 10 GHz", "example at 1 m", "large phase error",
                                  "near cut-off"])
def test_complex_fields_are_the_defining_integrals(name):
    # The phase matters where the fields are summed with a phase centre's correction.
    horn = HORNS[name]
    ref = Reference(*horn)
    angles = (0.0, 3.0, 17.5, 44.0, 80.0, 120.0)
    answers = ask([horn_line("field", horn, theta) for theta in angles])
    for theta, (e_re, e_im, h_re, h_im) in zip(angles, answers):
        for plane, got in (("e", mpmath.mpc(e_re, e_im)), ("h", mpmath.mpc(h_re, h_im))):
            exact = ref.field_by_quadrature(plane, theta)
            assert abs(got - exact) <= 1e-12 * max(abs(exact), 1e-3), (plane, theta, got, exact)


# Levels between the two the analysis writes, and beyond them: -1, -6 and -20 dB.
LEVELS = (0.7943282347242815, 0.251188643150958, 0.01)


@pytest.mark.parametrize("name", ["example at 10 GHz", "large phase error", "near cut-off",
                                  "dip to -10 dB"])
def test_beamwidths_at_any_level(name):
    horn = HORNS[name]
    ref = Reference(*horn)
    levels = LEVELS + (0.5, 0.1)
    lines = [horn_line("beamwidth", horn) + f" {plane} {level!r}"
             for plane in "eh" for level in levels]
    answers = iter(ask(lines))
    analysis = ask([horn_line("analyze", horn)])[0]
    for plane in "eh":
        exact = ref.figures(plane, levels=levels)[:-1]
        got = [next(answers)[0] for _ in levels]
        for level, value, width in zip(levels, got, exact):
            if width is None:
                assert value is None, (plane, level)
            else:
                assert value is not None and abs(value / width - 1) < 1e-11, (plane, level)
        # At the analysis's own levels, its own widths to the last bit.
        assert got[-2:] == (analysis[7:11:2] if plane == "e" else analysis[8:11:2]), plane


def test_the_large_phase_error_moves_the_e_plane_maximum_off_the_axis():
    horn = HORNS["large phase error"]
    answers = ask([horn_line("pattern", horn, theta) for theta in (0.0, 4.0, 8.0)])
    assert answers[1][0] > 1.0 or answers[2][0] > 1.0

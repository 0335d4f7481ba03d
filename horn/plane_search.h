#pragma once

// One principal plane of a horn's pattern, as a function of m = μ·sin θ, and the search of its
// figures. The plane's far field is, up to a phase the same at every angle, the window
//
//   W(m) = (F(m + w) - F(m - w))·exp(-iπ(m² + w²)/2) = ∫ exp(iπ(s² - w²)/2)·exp(iπ·m·s) ds
//
// over |s| <= w, F the Fresnel integrals and w the aperture's half-width in their units; the
// H-plane's cosine across the aperture makes it the sum V(m) = W(m - ν) + W(m + ν), ν = 1/(2w).
// Either is the Fourier transform of an aperture field w wide in s: an entire function whose
// k-th derivative is at most (πw)^k times its largest value on the real line (Bernstein's
// inequality), 2w for the window and 8w/π for the cosine. The power pattern relative to the axis
// is P = ((1 + cos θ)/2)²·|F(m)|²/|F(0)|².
//
// Internal to the horn library: horn_analysis.cpp builds its figures on it.

#include "portable_math.h"

#include <limits>
#include <optional>
#include <vector>

namespace varnoke::horn {

struct PlaneShape {
    double mu = 0.0;          // m = mu·sin θ
    double w = 0.0;           // the aperture's half-width in Fresnel units
    bool cosineTaper = false; // the H-plane's two windows rather than the E-plane's one
};

// The plane's field at m >= 0: F(m) and, for the cosine taper, the difference of its two
// windows W(m - ν) - W(m + ν), which its derivative needs; sin, cos of π·m·w; and a bound on
// the field's error. A nearly in-phase aperture, w <= 0.4, has its window from the series
// W = 2w·Σ (-2iε)^n·j_n(z)/z^n, ε = πw²/2, z = π·m·w, j_n the spherical Bessel functions: the
// Fresnel integrals' tails would cancel there down to the small phase error.
struct PlaneField {
    Complex field;
    Complex difference;
    SinCos turn;
    double error = 0.0;
    // For the window at m >= w, |G(m - w)| + |G(m + w)| with F(y) = (1 + i)/2 - G(y)·exp(iπy²/2),
    // a bound on |F| at every m' >= m, since |G| falls on [0, ∞); else infinity.
    double tails = std::numeric_limits<double>::infinity();
};
PlaneField planeField(const PlaneShape& plane, double m);

// The figures of the plane's pattern in (0°, 90°]. A local minimum is a point where dP/dθ
// changes sign from negative to positive, however shallow the dip; it is found from the
// analytic derivative and every sign change is proved by a bound, never read off samples.
//   width(level): twice the first angle at which P falls to level (0 < level < 1);
//   sidelobe: the highest P beyond the first local minimum, in dB.
struct PlaneFigures {
    std::optional<double> halfPower;
    std::optional<double> tenDecibels;
    std::optional<double> sidelobe;
};
PlaneFigures searchPlane(const PlaneShape& plane);

// The full width at which the plane's pattern first falls to level, as searchPlane finds its
// two widths; nothing where it does not within 90°.
std::optional<double> planeWidth(const PlaneShape& plane, double level);

// The fields at the first count nodes of the regular grid the search steps along, as it takes
// them there (sharing what neighbouring nodes have in common), and the grid's step: what the
// tests hold to planeField at the same points.
std::vector<PlaneField> planeFieldsOnGrid(const PlaneShape& plane, int count, double& step);

} // namespace varnoke::horn

#pragma once

// The realizable horns of given phase constants, and the horn among them that has a gain.
//
// A pyramidal horn is realizable when one flare length P serves both planes. With the
// analysis's apex distances ℓE = P·B/(B - b) and ℓH = P·A/(A - a) and phase constants
// s = B²/(8λℓE) and t = A²/(8λℓH), the horn of phase constants (s, t) follows from its
// aperture side A:
//   P = A·(A - a)/(8λt),  B = (b + √(b² + 32·λ·P·s))/2,
// the B whose E-plane phase constant at that P is s. At fixed s and t the factors R_E and R_H of
// the directivity are fixed too, so D = (32/π)·(A·B/λ²)·R_E(s)·R_H(t) grows with A alone.

#include "horn/horn_analysis.h"

namespace varnoke::horn {

struct PhaseConstants {
    double s = 0.0;
    double t = 0.0;
};

// s* and t*, where √s·R_E(s) and √t·R_H(t) are greatest: the exact forms of the textbook's 1/4
// and 3/8, found once by Newton's method on the derivative, to the last bit.
PhaseConstants optimumPhaseConstants();

// R_E and R_H of the directivity as functions of the phase constants alone, s > 0 and t > 0.
double apertureFactorE(double s);
double apertureFactorH(double t);

// The horn of the family whose aperture side is A, fed by a × b, at wavelength λ (mm).
HornShape familyHorn(double a, double b, double wavelength, PhaseConstants phase, double A);

// The directivity of every horn of the family divided by A·B: (32/π)·R_E(s)·R_H(t)/λ².
double familyDirectivityPerArea(double wavelength, PhaseConstants phase);

} // namespace varnoke::horn

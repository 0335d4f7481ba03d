#pragma once

#include "portable_math.h"

// The Fresnel integrals C(x) = ∫₀ˣ cos(πτ²/2) dτ and S(x) = ∫₀ˣ sin(πτ²/2) dτ, written as
// F(x) = C(x) + i·S(x).
//
// For |x| < 1.5, the power series of F, whose terms stay below 2 there so that rounding costs
// less than 10^-15 (from 0.5 on, read from Chebyshev series of the power series' own values).
// Beyond it, F(x) = (1 + i)/2 - G(x)·exp(iπx²/2), where G(x) comes from the continued fraction of
// erfc (Abramowitz and Stegun 7.1.2, 7.3.22), with erfc(z) = exp(-z²)·(2z/√π)·1/(2z² + 1 - 1·2/(2z²
// + 5 - 3·4/(2z² + 9 - ...))) at z = (√π/2)(1 - i)x, evaluated by the modified Lentz method. G
// varies slowly; the whole phase lies in exp(iπx²/2), taken with x² exact as a double-double, so
// that C and S keep their absolute accuracy (about 10^-16) for every x, 10^4 and far beyond.

namespace varnoke::horn {

// Below it the series, from it on the continued fraction.
inline constexpr double kFresnelSeriesLimit = 1.5;

Complex fresnel(double x);

// G(x) above, for x >= kFresnelSeriesLimit: F(x) = (1 + i)/2 - G(x)·exp(iπx²/2). Differences
// of F between two large arguments are taken through it, where the halves cancel exactly.
// Where the continued fraction is slowest, [1.5, 5.5), it is read from Chebyshev series of the
// continued fraction's own values (fresnel_table.inc, made by horn/tools/fresnel_table.cpp).
Complex fresnelTail(double x);

// F(x) by its power series alone, for 0 <= x < kFresnelSeriesLimit, term after term: what the
// table fresnel uses from 0.5 to kFresnelSeriesLimit is made from. Below 0.5 fresnel takes the
// same series as two fixed polynomials.
Complex fresnelBySeries(double x);

// G(x) by the continued fraction alone, for x >= kFresnelSeriesLimit: what the table is made
// from and checked against.
Complex fresnelTailByContinuedFraction(double x);

} // namespace varnoke::horn

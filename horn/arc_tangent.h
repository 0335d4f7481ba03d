#pragma once

// The arc tangent, written as the analysis's sine and logarithm are (portable_math.h): plain IEEE
// double operations only, so that every C library and compiler gives the same bits.

namespace varnoke::horn {

// atan(x) in radians, within about two units in the last place; NaN for NaN.
double arcTangent(double x);

} // namespace varnoke::horn

#pragma once

// The elementary functions the analysis needs, written here in plain IEEE double operations so
// that every C library and compiler gives the same bits: the sin, cos and log of glibc, LLVM's
// libc, mingw's msvcrt and emscripten's musl differ in their last bits, and those bits reach the
// printed digits of a pattern or a beamwidth. Only sqrt, floor, frexp and ldexp of <cmath> are
// used, which IEEE 754 defines exactly.

#include "calc/double_double.h"

namespace varnoke::horn {

// A value carried as the unevaluated sum hi + lo, |lo| <= ulp(hi)/2, with the core's
// arithmetic of it (calc/double_double.h): the exact product of two doubles is
// exact::twoProduct, the sum of two such values their operator+.
using DoubleDouble = exact::DoubleDouble;

// A plain complex number with its arithmetic written out: the operators of std::complex differ
// between standard libraries (libstdc++ calls __muldc3 and __divdc3, libc++ scales with logb),
// and so do their last bits.
struct Complex {
    double re = 0.0;
    double im = 0.0;
};
inline Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
inline Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
inline Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex operator*(double a, Complex b) {
    return {a * b.re, a * b.im};
}
// |a|², for magnitudes that neither overflow nor underflow when squared, as all here are.
inline Complex conj(Complex a) {
    return {a.re, -a.im};
}
inline double norm(Complex a) {
    return a.re * a.re + a.im * a.im;
}
inline Complex reciprocal(Complex a) {
    const double n = norm(a);
    return {a.re / n, -a.im / n};
}

// sin and cos of (π/2)·z, z = hi + lo: z is reduced modulo 4 exactly, so the phase of a large
// argument (such as x² for x up to 10^4 and beyond) keeps all the digits its double-double has.
struct SinCos {
    double sin = 0.0;
    double cos = 1.0;
};
SinCos sinCosQuarterTurns(DoubleDouble z);
inline SinCos sinCosQuarterTurns(double z) {
    return sinCosQuarterTurns(DoubleDouble{z, 0.0});
}

// sin and cos of an angle in degrees.
SinCos sinCosDegrees(double degrees);

// log10(x) for finite x > 0, within about two units in the last place.
double log10Of(double x);

// 10·log10(x): a power ratio in decibels; -infinity for 0.
double decibelsOf(double powerRatio);

} // namespace varnoke::horn

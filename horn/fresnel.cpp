#include "fresnel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnoke::horn {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
// Beyond it |G(x)| < 1/(πx) < 10^-20, and F is (1 + i)/2 to every digit a double holds.
constexpr double kFresnelHalfLimit = 18446744073709551616.0; // 2^64
// The continued fraction's steps stop changing it at 2^-53; at x = 1.5, the slowest, it
// takes about 60.
constexpr double kLentzTolerance = 0x1p-53;
constexpr int kLentzMostSteps = 500;

Complex fresnelSeriesOf(double x) {
    // F(x) = Σ (iπx²/2)^k/k! · x/(2k + 1): term k goes to C for even k, to S for odd k.
    const double z = kHalfPi * x * x;
    double term = x;
    double c = x;
    double s = 0.0;
    for (int k = 1; k < 200; ++k) {
        term = term * z / k;
        const double contribution = term / (2 * k + 1);
        switch (k % 4) {
        case 0:
            c += contribution;
            break;
        case 1:
            s += contribution;
            break;
        case 2:
            c -= contribution;
            break;
        default:
            s -= contribution;
            break;
        }
        if (contribution <= 0x1p-60 * x) {
            break;
        }
    }
    return {c, s};
}

// Below kSeriesTableStart the power series in y = πx²/2 as two polynomials in y², their terms
// (y²)^j/((2j)!(4j + 1)) and y·(y²)^j/((2j + 1)!(4j + 3)) below 10^-18 from the ninth on:
// C = x·Σ (-1)^j (y²)^j/((2j)!(4j + 1)), S = x·y·Σ (-1)^j (y²)^j/((2j + 1)!(4j + 3)).
constexpr double kSmallCosine[8] = {
    0x1.0000000000000p+0,  -0x1.999999999999ap-4,  0x1.2f684bda12f68p-8,  -0x1.c01c01c01c01cp-14,
    0x1.87a00187a0018p-20, -0x1.c2e3054870b38p-27, 0x1.6f448e13e85e1p-34, -0x1.bd577e658d020p-42};
constexpr double kSmallSine[8] = {
    0x1.5555555555555p-2,  -0x1.8618618618618p-6,  0x1.8d3018d3018d3p-11, -0x1.bbd779334ef0bp-17,
    0x1.3777c55568ccdp-23, -0x1.2b67310aa9f3ap-30, 0x1.a289ee7e40f74p-38, -0x1.bc6250fb14231p-46};

Complex smallFresnel(double x) {
    const double y = kHalfPi * x * x;
    const double y2 = y * y;
    double c = kSmallCosine[7];
    double s = kSmallSine[7];
    for (int j = 6; j >= 0; --j) {
        c = c * y2 + kSmallCosine[j];
        s = s * y2 + kSmallSine[j];
    }
    return {x * c, x * y * s};
}

#include "fresnel_table.inc"

// A Chebyshev series of the table at x, by Clenshaw's recurrence, for x within the table: each
// interval's and part's own number of terms.
template <std::size_t Intervals>
Complex fromTable(const double (&table)[Intervals][2][kTableTerms],
                  const int (&terms)[Intervals][2], double start, double x) {
    const int last = static_cast<int>(Intervals) - 1;
    const int interval = std::min(last, static_cast<int>((x - start) / kTableWidth));
    const double t = (x - (start + kTableWidth * interval)) * (2.0 / kTableWidth) - 1.0;
    double value[2];
    for (int part = 0; part < 2; ++part) {
        const double* c = table[interval][part];
        double next = 0.0;
        double afterNext = 0.0;
        for (int k = terms[interval][part] - 1; k >= 1; --k) {
            const double current = c[k] + 2.0 * t * next - afterNext;
            afterNext = next;
            next = current;
        }
        value[part] = c[0] + t * next - afterNext;
    }
    return {value[0], value[1]};
}

// Where the tail's asymptotic series takes over from its table.
constexpr double kAsymptoticStart = kTailTableStart + kTailTableIntervals * kTableWidth;

// G(x) = (i/(πx))·Σ (-i)^n·(2n - 1)!!·y^n, y = 1/(πx²), for x >= kAsymptoticStart: the series of
// G(x) = i∫ exp(-πxt - iπt²/2) dt over t > 0 taken term by term, whose sum stopped anywhere is
// within the first term left out, since |exp(-iu) - Σ_(k<n) (-iu)^k/k!| <= u^n/n! for real u.
// From 8 on the terms fall below 2^-62 of the first within 15.
Complex fresnelTailAsymptotic(double x) {
    const double y = 1.0 / (kPi * x * x);
    double term = 1.0;
    double re = 0.0;
    double im = 0.0;
    for (int n = 0; n < 64; ++n) {
        // i·(-i)^n is i, 1, -i, -1 in turn.
        switch (n % 4) {
        case 0:
            im += term;
            break;
        case 1:
            re += term;
            break;
        case 2:
            im -= term;
            break;
        default:
            re -= term;
            break;
        }
        term *= (2.0 * n + 1.0) * y;
        if (term <= 0x1p-62) {
            break;
        }
    }
    const double scale = 1.0 / (kPi * x);
    return {scale * re, scale * im};
}

} // namespace

Complex fresnelBySeries(double x) {
    return fresnelSeriesOf(x);
}

Complex fresnelTailByContinuedFraction(double x) {
    // f = b0 + a1/(b1 + a2/(b2 + ...)), bk = 1 + 4k - iπx², ak = -(2k - 1)·2k; G = x/f.
    const double pix2 = kPi * x * x;
    const Complex b0{1.0, -pix2};
    Complex f = b0;
    Complex c = b0;
    Complex d{0.0, 0.0};
    for (int k = 1; k <= kLentzMostSteps; ++k) {
        const Complex bk{1.0 + 4.0 * k, -pix2};
        const double ak = -static_cast<double>(2 * k - 1) * static_cast<double>(2 * k);
        d = reciprocal(bk + ak * d);
        c = bk + ak * reciprocal(c);
        const Complex delta = c * d;
        f = f * delta;
        if (std::fabs(delta.re - 1.0) + std::fabs(delta.im) < kLentzTolerance) {
            break;
        }
    }
    return x * reciprocal(f);
}

Complex fresnelTail(double x) {
    // Where the continued fraction is slowest, a table of its own values is some ten times
    // faster and as accurate; beyond it the asymptotic series, which needs fewer terms the
    // further out.
    if (x < kAsymptoticStart) {
        return fromTable(kTailTable, kTailTableTerms, kTailTableStart, x);
    }
    return fresnelTailAsymptotic(x);
}

Complex fresnel(double x) {
    if (std::isnan(x)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    const double magnitude = std::fabs(x);
    const double sign = x < 0.0 ? -1.0 : 1.0;
    if (magnitude < kFresnelSeriesLimit) {
        // The series is short below the table; in it, the table is the faster by far.
        const Complex f = magnitude < kSeriesTableStart ? smallFresnel(magnitude)
                                                        : fromTable(kSeriesTable, kSeriesTableTerms,
                                                                    kSeriesTableStart, magnitude);
        return {sign * f.re, sign * f.im};
    }
    if (magnitude >= kFresnelHalfLimit) {
        return {sign * 0.5, sign * 0.5};
    }
    const Complex g = fresnelTail(magnitude);
    const SinCos phase = sinCosQuarterTurns(exact::twoProduct(magnitude, magnitude));
    const Complex f = Complex{0.5, 0.5} - g * Complex{phase.cos, phase.sin};
    return {sign * f.re, sign * f.im};
}

} // namespace varnoke::horn

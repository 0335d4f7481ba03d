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

#include "fresnel_table.inc"

// A Chebyshev series of the table at x, by Clenshaw's recurrence, for x within the table.
template <std::size_t Intervals>
Complex fromTable(const double (&table)[Intervals][2][kTableTerms], double start, double x) {
    const int last = static_cast<int>(Intervals) - 1;
    const int interval = std::min(last, static_cast<int>((x - start) / kTableWidth));
    const double t = (x - (start + kTableWidth * interval)) * (2.0 / kTableWidth) - 1.0;
    double value[2];
    for (int part = 0; part < 2; ++part) {
        const double* c = table[interval][part];
        double next = 0.0;
        double afterNext = 0.0;
        for (int k = kTableTerms - 1; k >= 1; --k) {
            const double current = c[k] + 2.0 * t * next - afterNext;
            afterNext = next;
            next = current;
        }
        value[part] = c[0] + t * next - afterNext;
    }
    return {value[0], value[1]};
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
    // faster and as accurate.
    if (x >= kTailTableStart && x < kTailTableStart + kTailTableIntervals * kTableWidth) {
        return fromTable(kTailTable, kTailTableStart, x);
    }
    return fresnelTailByContinuedFraction(x);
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
        const Complex f = magnitude < kSeriesTableStart
                              ? fresnelSeriesOf(magnitude)
                              : fromTable(kSeriesTable, kSeriesTableStart, magnitude);
        return {sign * f.re, sign * f.im};
    }
    if (magnitude >= kFresnelHalfLimit) {
        return {sign * 0.5, sign * 0.5};
    }
    const Complex g = fresnelTail(magnitude);
    const SinCos phase = sinCosQuarterTurns(exactProduct(magnitude, magnitude));
    const Complex f = Complex{0.5, 0.5} - g * Complex{phase.cos, phase.sin};
    return {sign * f.re, sign * f.im};
}

} // namespace varnoke::horn

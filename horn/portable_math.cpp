#include "portable_math.h"

#include <cmath>
#include <limits>

namespace varnoke::horn {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
// ln 2 split so that e·kLn2High is exact for every binary exponent e of a double.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn10 = 0.43429448190325182765;
constexpr double kSqrtHalf = 0.70710678118654752440;

// sin and cos of y for |y| <= π/4 + a little, by their Taylor series in Horner form: the terms
// left out are below 2^-60 of the result.
SinCos sinCosSmall(double y) {
    const double y2 = y * y;
    double sinPoly = 1.0 / 121645100408832000.0; // 1/19!
    sinPoly = sinPoly * -y2 + 1.0 / 355687428096000.0;
    sinPoly = sinPoly * -y2 + 1.0 / 1307674368000.0;
    sinPoly = sinPoly * -y2 + 1.0 / 6227020800.0;
    sinPoly = sinPoly * -y2 + 1.0 / 39916800.0;
    sinPoly = sinPoly * -y2 + 1.0 / 362880.0;
    sinPoly = sinPoly * -y2 + 1.0 / 5040.0;
    sinPoly = sinPoly * -y2 + 1.0 / 120.0;
    sinPoly = sinPoly * -y2 + 1.0 / 6.0;
    const double sinValue = y - y * y2 * sinPoly;

    double cosPoly = 1.0 / 6402373705728000.0; // 1/18!
    cosPoly = cosPoly * -y2 + 1.0 / 20922789888000.0;
    cosPoly = cosPoly * -y2 + 1.0 / 87178291200.0;
    cosPoly = cosPoly * -y2 + 1.0 / 479001600.0;
    cosPoly = cosPoly * -y2 + 1.0 / 3628800.0;
    cosPoly = cosPoly * -y2 + 1.0 / 40320.0;
    cosPoly = cosPoly * -y2 + 1.0 / 720.0;
    cosPoly = cosPoly * -y2 + 1.0 / 24.0;
    cosPoly = cosPoly * -y2 + 0.5;
    const double cosValue = 1.0 - y2 * cosPoly;
    return {sinValue, cosValue};
}

} // namespace

SinCos sinCosQuarterTurns(DoubleDouble z) {
    if (!std::isfinite(z.hi) || !std::isfinite(z.lo)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    // From 4 on, hi - 4·floor(hi/4) is exact: both are multiples of ulp(hi) and the difference is
    // below 4. Below it, hi is kept as it is, since hi + 4 would round for a small negative hi.
    const double withinTurn = std::fabs(z.hi) < 4.0 ? z.hi : z.hi - 4.0 * std::floor(z.hi / 4.0);
    // lo reaches 4 only where ulp(hi) is 8 or more, so that withinTurn is 0; the same reduction
    // is exact for it then.
    const double low = std::fabs(z.lo) < 4.0 ? z.lo : z.lo - 4.0 * std::floor(z.lo / 4.0);
    // nearest lies in -4 ... 8; withinTurn - nearest is exact (the two are within a half of each
    // other, or nearest is 0).
    const double nearest = std::floor(withinTurn + low + 0.5);
    const double fraction = (withinTurn - nearest) + low;
    const SinCos small = sinCosSmall(kHalfPi * fraction);
    // nearest modulo 4, taken exactly on the double before it becomes an integer.
    const int quadrant = static_cast<int>(nearest - 4.0 * std::floor(nearest / 4.0));
    switch (quadrant) {
    case 0:
        return small;
    case 1:
        return {small.cos, -small.sin};
    case 2:
        return {-small.sin, -small.cos};
    default:
        return {-small.cos, small.sin};
    }
}

SinCos sinCosDegrees(double degrees) {
    return sinCosQuarterTurns(degrees / 90.0);
}

double log10Of(double x) {
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    if (mantissa < kSqrtHalf) {
        mantissa *= 2.0;
        --exponent;
    }
    // ln m = 2·atanh(r), r = (m - 1)/(m + 1), |r| <= 0.172: the series in r² to r^26.
    const double r = (mantissa - 1.0) / (mantissa + 1.0);
    const double r2 = r * r;
    // 1/27, 1/25, ... 1/3, each the correctly rounded quotient.
    constexpr double kOdd[13] = {1.0 / 27.0, 1.0 / 25.0, 1.0 / 23.0, 1.0 / 21.0, 1.0 / 19.0,
                                 1.0 / 17.0, 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0,
                                 1.0 / 7.0,  1.0 / 5.0,  1.0 / 3.0};
    double series = kOdd[0];
    for (int k = 1; k < 13; ++k) {
        series = series * r2 + kOdd[k];
    }
    const double lnMantissa = 2.0 * r + 2.0 * r * r2 * series;
    const double e = static_cast<double>(exponent);
    const double ln = e * kLn2High + (lnMantissa + e * kLn2Low);
    return ln * kInverseLn10;
}

double decibelsOf(double powerRatio) {
    if (powerRatio == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    return 10.0 * log10Of(powerRatio);
}

} // namespace varnoke::horn

#include "arc_tangent.h"

namespace varnoke::horn {
namespace {

// atan(c) for the reduction points c, each as the unevaluated sum high + low.
struct Angle {
    double high = 0.0;
    double low = 0.0;
};
constexpr Angle kAtanHalf{0.4636476090008061, 2.2698777452961687e-17};
constexpr Angle kQuarterPi{0.7853981633974483, 3.061616997868383e-17};
constexpr Angle kAtanThreeHalves{0.982793723247329, 1.3903311031230998e-17};
constexpr Angle kHalfPi{1.5707963267948966, 6.123233995736766e-17};

// The odd series r - r³/3 + r⁵/5 - ... for |r| <= 7/16, to r^45: the first term left out is
// below 2^-55 of r.
double seriesOf(double r) {
    const double r2 = r * r;
    double series = 1.0 / 45.0;
    for (int k = 43; k >= 3; k -= 2) {
        series = 1.0 / k - r2 * series;
    }
    return r - r * r2 * series;
}

} // namespace

double arcTangent(double x) {
    if (x != x) {
        return x;
    }
    const bool negative = x < 0.0;
    const double v = negative ? -x : x;
    // atan(v) = atan(c) + atan((v - c)/(1 + c·v)), with c chosen so that the reduced argument
    // stays within 7/16 (fdlibm's points, a textbook choice); beyond 39/16, atan(v) = π/2 -
    // atan(1/v).
    Angle base;
    double r = v;
    if (v > 39.0 / 16.0) {
        base = kHalfPi;
        r = -1.0 / v;
    } else if (v > 19.0 / 16.0) {
        base = kAtanThreeHalves;
        r = (v - 1.5) / (1.0 + 1.5 * v);
    } else if (v > 11.0 / 16.0) {
        base = kQuarterPi;
        r = (v - 1.0) / (v + 1.0);
    } else if (v > 7.0 / 16.0) {
        base = kAtanHalf;
        r = (2.0 * v - 1.0) / (2.0 + v);
    }
    const double angle = base.high + (base.low + seriesOf(r));
    return negative ? -angle : angle;
}

} // namespace varnoke::horn

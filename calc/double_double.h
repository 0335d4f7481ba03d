#pragma once

// Double-double arithmetic: a value is hi + lo with |lo| <= ulp(hi)/2, about 106 bits, from
// error-free transformations of doubles. Every operation must be rounded on its own, as the
// core is compiled (no fused multiply-add), or the error terms are wrong.

#include <cstdint>

namespace varnoke::exact {

struct DoubleDouble {
    double hi = 0;
    double lo = 0;
};

inline DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

inline DoubleDouble split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double t = kSplitter * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double error = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, error};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    DoubleDouble p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

inline DoubleDouble operator/(DoubleDouble a, double d) {
    const double q1 = a.hi / d;
    const DoubleDouble p = twoProduct(q1, d);
    const DoubleDouble s = twoSum(a.hi, -p.hi);
    const double rest = s.lo - p.lo + a.lo;
    const double q2 = (s.hi + rest) / d;
    return quickTwoSum(q1, q2);
}

inline DoubleDouble fromInteger(std::uint64_t n) {
    const double hi = static_cast<double>(n);
    const auto rest = static_cast<std::int64_t>(n - static_cast<std::uint64_t>(hi));
    return quickTwoSum(hi, static_cast<double>(rest));
}

} // namespace varnoke::exact

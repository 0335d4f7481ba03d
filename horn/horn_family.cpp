#include "horn_family.h"

#include "fresnel.h"
#include "portable_math.h"

#include <cmath>

namespace varnoke::horn {
namespace {

constexpr double kPi = 3.141592653589793;
// Newton's method doubles the digits a step; far more steps than it needs.
constexpr int kNewtonSteps = 40;
// The textbook's phase constants, where Newton's method starts.
constexpr double kTextbookS = 0.25;
constexpr double kTextbookT = 0.375;

// exp(iπx²/2), F's derivative, with x² exact.
Complex fresnelSlope(double x) {
    const SinCos turn = sinCosQuarterTurns(exact::twoProduct(x, x));
    return {turn.cos, turn.sin};
}

// F(u) - F(v) for the u > v of R_H, whose squares differ by exactly 2. Where both lie beyond the
// series, F(x) = (1 + i)/2 - G(x)·exp(iπx²/2) and exp(iπu²/2) = -exp(iπv²/2): the difference is
// exp(iπv²/2)·(G(u) + G(v)), which keeps its digits however close u and v are (t near 0), and
// holds the relation between u and v exactly where their rounded values would not.
Complex hPlaneDifference(double u, double v) {
    if (v >= kFresnelSeriesLimit) {
        return fresnelSlope(v) * (fresnelTail(u) + fresnelTail(v));
    }
    return fresnel(u) - fresnel(v);
}

// Newton's method for a root of f from x, f giving the value and the derivative: once a step is
// within the last bits of x it is the last one.
template <typename Function> double newtonRoot(const Function& f, double x) {
    for (int i = 0; i < kNewtonSteps; ++i) {
        const auto [value, slope] = f(x);
        const double step = value / slope;
        x -= step;
        if (!(std::fabs(step) > 0x1p-50 * std::fabs(x))) {
            break;
        }
    }
    return x;
}

struct ValueAndSlope {
    double value = 0.0;
    double slope = 0.0;
};

// With w = 2√s, √s·R_E = |F(w)|²/(2w): its derivative in w vanishes where
// h(w) = 2w·Re(conj(F)·F') - |F|² = 0, and h'(w) = 2w·(1 - πw·Im(conj(F)·F')).
ValueAndSlope eCondition(double w) {
    const Complex f = fresnel(w);
    const Complex slope = conj(f) * fresnelSlope(w);
    return {2.0 * w * slope.re - norm(f), 2.0 * w * (1.0 - kPi * w * slope.im)};
}

// With x = √t, √t·R_H = (π²/64)·|Δ|²/x, Δ = F(u) - F(v), u, v = 1/(4x) ± 2x: its derivative
// in x vanishes where H(x) = 2x·Re(conj(Δ)·Δ') - |Δ|² = 0, and H'(x) = 2x·(|Δ'|² +
// Re(conj(Δ)·Δ'')), with Δ' = F'(u)·u' - F'(v)·v' and Δ'' = F'(u)·(iπu·u'² + u'') -
// F'(v)·(iπv·v'² + v'').
ValueAndSlope hCondition(double x) {
    const double nu = 0.25 / x;
    const double u = nu + 2.0 * x;
    const double v = nu - 2.0 * x;
    const double uSlope = 2.0 - nu / x;
    const double vSlope = -2.0 - nu / x;
    const double curvature = 2.0 * nu / (x * x); // u'' = v'' = 1/(2x³)
    const Complex fu = fresnelSlope(u);
    const Complex fv = fresnelSlope(v);
    const Complex delta = fresnel(u) - fresnel(v);
    const Complex first = uSlope * fu - vSlope * fv;
    const Complex second = fu * Complex{curvature, kPi * u * uSlope * uSlope} -
                           fv * Complex{curvature, kPi * v * vSlope * vSlope};
    const double value = 2.0 * x * (conj(delta) * first).re - norm(delta);
    const double slope = 2.0 * x * (norm(first) + (conj(delta) * second).re);
    return {value, slope};
}

PhaseConstants computeOptimum() {
    const double w = newtonRoot(eCondition, 2.0 * std::sqrt(kTextbookS));
    const double x = newtonRoot(hCondition, std::sqrt(kTextbookT));
    return {0.25 * (w * w), x * x};
}

} // namespace

PhaseConstants optimumPhaseConstants() {
    static const PhaseConstants optimum = computeOptimum();
    return optimum;
}

double apertureFactorE(double s) {
    const double w = 2.0 * std::sqrt(s);
    return norm(fresnel(w)) / (w * w);
}

double apertureFactorH(double t) {
    const double x = std::sqrt(t);
    const double nu = 0.25 / x;
    const double difference = norm(hPlaneDifference(nu + 2.0 * x, nu - 2.0 * x));
    return kPi * kPi / (64.0 * t) * difference;
}

HornShape familyHorn(double a, double b, double wavelength, PhaseConstants phase, double A) {
    HornShape horn;
    horn.a = a;
    horn.b = b;
    horn.A = A;
    horn.flare = A * (A - a) / (8.0 * wavelength * phase.t);
    horn.B = 0.5 * (b + std::sqrt(b * b + 32.0 * wavelength * horn.flare * phase.s));
    return horn;
}

double familyDirectivityPerArea(double wavelength, PhaseConstants phase) {
    return 32.0 / kPi * (apertureFactorE(phase.s) * apertureFactorH(phase.t)) /
           (wavelength * wavelength);
}

} // namespace varnoke::horn

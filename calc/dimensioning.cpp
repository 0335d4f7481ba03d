/*
 * Works out the horn's dimensions in a chain where each group of steps feeds later ones, with the
 * arithmetic going through one shared checker. Because a failure sticks, a whole group can run
 * before it is tested once, and a result is stored and counted only after that test. On failure
 * the design goes back with the results reached so far and a reason chosen from the inputs, since
 * the checker records only that something failed.
 */
#include "dimensioning.h"
#include "dimensioning_constants.h"

#include <cmath>

namespace varnoke {
namespace {

// Carries out one double operation at a time and remembers the first one that could not be
// carried out: a division by zero, an invalid operation or a result beyond the double range.
// Once failed, later operations are skipped.
class CheckedArithmetic {
public:
    bool failed() const { return m_failed; }

    double multiply(double x, double y) { return m_failed ? kSkipped : checked(x * y); }
    double subtract(double x, double y) { return m_failed ? kSkipped : checked(x - y); }

    double divide(double numerator, double divisor) {
        if (m_failed) {
            return kSkipped;
        }
        if (divisor == 0.0) {
            return fail();
        }
        return checked(numerator / divisor);
    }

    double squareRoot(double x) {
        if (m_failed) {
            return kSkipped;
        }
        // A NaN passes this comparison and is caught by the finiteness check instead.
        if (x < 0.0) {
            return fail();
        }
        return checked(std::sqrt(x));
    }

private:
    static constexpr double kSkipped = HornDesign::kUnset;

    // Overflow and NaN fail here, but a result that underflows to zero is finite and passes.
    double checked(double result) { return std::isfinite(result) ? result : fail(); }

    double fail() {
        m_failed = true;
        return kSkipped;
    }

    bool m_failed = false;
};

// Works on a copy that keeps the results already stored and their count.
HornDesign stopped(HornDesign design, StopReason reason) {
    design.stopReason = reason;
    return design;
}

} // namespace

// Each statement below is one rounded double operation; regrouping any of them changes the last
// digits shown, so they stay in exactly this order.
HornDesign designHorn(const HornInputs& in) {
    using namespace dimensioning;
    HornDesign design;
    CheckedArithmetic op;

    const double wavelength = op.divide(kSpeedOfLightMmGHz, in.freq);
    if (op.failed()) {
        return stopped(design, in.freq == 0.0 ? StopReason::ZeroFrequency : StopReason::OutOfRange);
    }
    design.wavelength = wavelength;

    const double t = op.multiply(kOptimumHPlaneFactor, wavelength);
    const double s = op.squareRoot(in.gain);
    const double A = op.multiply(t, s);
    if (op.failed()) {
        return stopped(design, in.gain < 0.0 ? StopReason::NegativeGain : StopReason::OutOfRange);
    }
    design.A = A;
    design.resultsDone = 1;

    // For frequency 10 and gain 100, wavelength is 30 and A is 135: u goes from 900 to 90000, then
    // to about 14043 after the three divisions, and B is about 104.02.
    double u = op.multiply(wavelength, wavelength);
    u = op.multiply(u, in.gain);
    u = op.divide(u, kApertureEfficiency);
    u = op.divide(u, kFourOfFourPi);
    u = op.divide(u, kPiToSevenDecimals);
    const double B = op.divide(u, A);
    if (op.failed()) {
        // A zero gain gets this far because its square root is valid: A is stored as 0 and
        // counted, and dividing by it fails.
        return stopped(design, in.gain == 0.0 ? StopReason::ZeroGain : StopReason::OutOfRange);
    }
    design.B = B;
    design.resultsDone = 2;

    const double RH = op.divide(op.divide(op.multiply(A, A), kSlantRadiusHDivisor), wavelength);
    if (op.failed()) {
        return stopped(design, StopReason::OutOfRange);
    }
    design.RH = RH;
    design.resultsDone = 3;

    const double RE = op.divide(op.divide(op.multiply(B, B), kSlantRadiusEDivisor), wavelength);
    if (op.failed()) {
        return stopped(design, StopReason::OutOfRange);
    }
    design.RE = RE;
    design.resultsDone = 4;

    // With A = 135, RH = 202.5 and a = 35, L is 100 * 202.5 / 135 = 150. If A equals a, L is a
    // valid 0 and the stop comes at the ratio below.
    const double L = op.divide(op.multiply(op.subtract(A, in.a), RH), A);
    if (op.failed()) {
        return stopped(design, StopReason::OutOfRange);
    }
    design.L = L;
    design.resultsDone = 5;

    const double numerator = op.divide(op.multiply(op.subtract(B, in.b), A), B);
    // Tested before the next division so that an overflow here isn't reported as A equal to a.
    if (op.failed()) {
        return stopped(design, StopReason::OutOfRange);
    }
    const double apertureExcess = op.subtract(A, in.a);
    const double ratioRHRE = op.divide(numerator, apertureExcess);
    if (op.failed()) {
        return stopped(design, apertureExcess == 0.0 ? StopReason::ApertureEqualsWaveguide
                                                     : StopReason::OutOfRange);
    }
    design.ratioRHRE = ratioRHRE;
    design.resultsDone = 6;

    // Algebraically this reduces to RE * (B - b) / B, but the shorter form would round
    // differently.
    const double correctedL = op.divide(op.multiply(op.multiply(L, RE), ratioRHRE), RH);
    if (op.failed()) {
        return stopped(design, StopReason::OutOfRange);
    }
    design.correctedL = correctedL;
    design.resultsDone = kHornResultCount;
    return design;
}

} // namespace varnoke

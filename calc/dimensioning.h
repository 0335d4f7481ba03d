#pragma once

#include <limits>

namespace varnoke {

// The four design inputs: waveguide sides in mm, frequency in GHz, gain as a power ratio.
struct HornInputs {
    double a = 0.0;
    double b = 0.0;
    double freq = 0.0;
    double gain = 0.0;
};

// Why a calculation stopped before computing all seven results.
enum class StopReason {
    None,
    ZeroFrequency,
    NegativeGain,
    ZeroGain,
    ApertureEqualsWaveguide,
    OutOfRange,
};

inline constexpr int kHornResultCount = 7;

// The computed quantities, lengths in mm. Results that were not reached stay NaN, and
// resultsDone counts the valid ones in the order A, B, RH, RE, L, ratioRHRE, correctedL.
struct HornDesign {
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    double wavelength = kUnset;
    double A = kUnset;
    double B = kUnset;
    double RH = kUnset;
    double RE = kUnset;
    double L = kUnset;
    double ratioRHRE = kUnset;
    double correctedL = kUnset;
    int resultsDone = 0;
    StopReason stopReason = StopReason::None;
};

// Sizes an optimum-gain pyramidal horn. Every step is one double operation in a fixed order;
// the first step that divides by zero, is invalid or overflows stops the calculation.
HornDesign designHorn(const HornInputs& inputs);

} // namespace varnoke

#pragma once

// The constants of the horn formulas, exactly as the design tables use them.
namespace varnoke::dimensioning {

inline constexpr double kSpeedOfLightMmGHz = 300.0;  // turns gigahertz into millimetres
inline constexpr double kOptimumHPlaneFactor = 0.45; // A = 0.45 * lambda * sqrt(G)
inline constexpr double kApertureEfficiency = 0.51;  // v in G = 4 pi S v / lambda^2
inline constexpr double kFourOfFourPi = 4.0;
// Seven decimals, not the full double pi: the published results were computed with this value.
inline constexpr double kPiToSevenDecimals = 3.1415926;
inline constexpr double kSlantRadiusHDivisor = 3.0; // RH = A^2 / (3 lambda)
inline constexpr double kSlantRadiusEDivisor = 2.0; // RE = B^2 / (2 lambda)

} // namespace varnoke::dimensioning

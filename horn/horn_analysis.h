#pragma once

// What a pyramidal horn does at one frequency, from the aperture-field model of the textbooks
// (Balanis, Antenna Theory, ch. 13; Love, Electromagnetic Horn Antennas): the TE10 cosine
// across A and a uniform field across B, with the quadratic phases k·x²/(2ℓH) and k·y²/(2ℓE)
// of a spherical wave from each apex.
//
//   ℓE = P·B/(B - b), ℓH = P·A/(A - a); at a distance R every 1/ℓ becomes 1/ℓ + 1/R.
//   D = (32/π)·(A·B/λ²)·R_E·R_H, with the Fresnel integrals C and S:
//     R_E = (C²(w) + S²(w))/w², w = B/√(2λℓE);
//     R_H = (π²/(64t))·([C(u) - C(v)]² + [S(u) - S(v)]²), u, v = (√(λℓH)/A ± A/√(λℓH))/√2;
//     s = B²/(8λℓE), t = A²/(8λℓH).
//   Aperture efficiency D·λ²/(4π·A·B); far-field distance 2·max(A, B)²/λ.
//   E-plane |(1 + cos θ)/2 · I_E(k sin θ)/I_E(0)|², I_E(q) = ∫ exp(-j(q·y + k·y²/(2ℓE))) dy
//   over |y| <= B/2; H-plane likewise with cos(πx/A) across |x| <= A/2 and ℓH. Both integrals
//   are differences of Fresnel integrals once the square in the phase is completed.
//
// λ = c/f with c = 299 792 458 m/s. Lengths in mm, frequencies in GHz, angles in degrees,
// levels in dB.

#include "horn/portable_math.h"
#include "i18n/messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnoke::horn {

inline constexpr double kSpeedOfLightMmGHz = 299.792458; // c in mm·GHz

// The inside of a pyramidal horn: the feed a × b, the aperture A × B, the flare length P.
struct HornShape {
    double a = 0.0;
    double b = 0.0;
    double A = 0.0;
    double B = 0.0;
    double flare = 0.0;
};

// Why a horn cannot be analysed at a frequency. The texts are the command line's and the
// Python module's.
enum class AnalysisRefusal {
    None,
    NotFinite,
    FeedNotPositive,
    FlareNotPositive,
    ApertureNotWider,
    ApertureNotTaller,
    FrequencyNotPositive,
    BelowCutoff,
    DistanceNotPositive,
    LengthOutOfRange,
    DistanceTooShort,
    ApertureTooWide,
    StepOutOfRange,
    TooManyPatternRows,
};
// Why, as a message of the catalogue (its English, refusalText), for the editions to put in
// the user's language; nothing for None.
MessageId refusalMessage(AnalysisRefusal refusal);
std::string_view refusalText(AnalysisRefusal refusal);

// The sizes the analysis takes, beyond a horn that can be built. Every length of the horn (a,
// b, A, B and the flare P) lies from 1 µm, the narrow side of a guide for 100 THz, to 10^12 mm,
// where even the widest aperture's phase error has fallen below 10^-5: a longer flare changes
// nothing, and the squares of these lengths stay far inside a double. The distance is 1 µm or
// more. An aperture's sides are at most 10^4 free-space wavelengths at each frequency, a horn of
// 87 dBi, beyond any gain a horn is built for; the patterns' search then steps through each
// plane at most some 30 000 times, three steps a lobe, which bounds the analysis's time; its
// memory does not grow with the horn.
inline constexpr double kShortestLength = 1e-3;           // mm
inline constexpr double kLongestLength = 1e12;            // mm
inline constexpr double kWidestApertureWavelengths = 1e4; // per side

// distance: the range R in mm, or infinity for the far field.
AnalysisRefusal checkAnalysis(const HornShape& horn, double frequencyGHz, double distance);

// A pattern is written every step degrees from 0 to 90: a step from 0.001°, a fifth of the
// half-power beam of the widest aperture taken, to 90°. One horn's patterns have at most 10^7
// rows across its frequencies, as a sweep has at most 10^7 designs.
inline constexpr double kFinestPatternStep = 1e-3;   // degrees
inline constexpr double kCoarsestPatternStep = 90.0; // degrees
inline constexpr std::uint64_t kMostPatternRows = 10'000'000;

// StepOutOfRange, TooManyPatternRows for the patterns at that many frequencies, or None.
AnalysisRefusal checkPattern(double stepDegrees, std::uint64_t frequencies);

// The rows of one frequency's pattern at a step that checkPattern takes, 0 at 0 degrees to the
// last multiple of the step up to 90 (90 itself where the step divides it to 10^-9); 0 for a
// step it refuses.
std::uint64_t patternRows(double stepDegrees);

// The angle of row i of a pattern at the step, at most 90 degrees.
double patternAngle(std::uint64_t row, double stepDegrees);

struct HornAnalysis {
    double wavelength = 0.0;
    double directivity = 0.0;
    double directivityDbi = 0.0;
    double efficiency = 0.0;
    double s = 0.0;
    double t = 0.0;
    // Full angles in degrees; nothing where the pattern does not fall that far within 90°.
    std::optional<double> hpbwE;
    std::optional<double> hpbwH;
    std::optional<double> bw10E;
    std::optional<double> bw10H;
    // dB relative to the axis; nothing where the pattern has no local minimum within 90°.
    std::optional<double> sidelobeE;
    std::optional<double> sidelobeH;
    double farField = 0.0;
};

// The figures under the names every edition gives them (varnoke-calc's columns, the Python
// module's keys, the page's table), in that order, with their units; "at", the frequency in
// GHz, stands before them.
struct AnalysisColumn {
    std::string_view name;
    std::string_view unit;
    std::optional<double> (*value)(const HornAnalysis&);
};
inline constexpr std::string_view kFrequencyColumn = "at";
inline constexpr std::array<AnalysisColumn, 12> kAnalysisColumns{{
    {"directivity", "",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.directivity;
     }},
    {"directivity_dbi", "dBi",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.directivityDbi;
     }},
    {"efficiency", "",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.efficiency;
     }},
    {"s", "",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.s;
     }},
    {"t", "",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.t;
     }},
    {"hpbw_e", "deg",
     [](const HornAnalysis& r) {
         return r.hpbwE;
     }},
    {"hpbw_h", "deg",
     [](const HornAnalysis& r) {
         return r.hpbwH;
     }},
    {"bw10_e", "deg",
     [](const HornAnalysis& r) {
         return r.bw10E;
     }},
    {"bw10_h", "deg",
     [](const HornAnalysis& r) {
         return r.bw10H;
     }},
    {"sidelobe_e", "dB",
     [](const HornAnalysis& r) {
         return r.sidelobeE;
     }},
    {"sidelobe_h", "dB",
     [](const HornAnalysis& r) {
         return r.sidelobeH;
     }},
    {"far_field", "mm",
     [](const HornAnalysis& r) -> std::optional<double> {
         return r.farField;
     }},
}};
// A pattern's columns after "at": the angle in degrees and the two planes in dB.
inline constexpr std::array<std::string_view, 3> kPatternColumns = {"theta", "e_plane", "h_plane"};

struct AnalysisResult {
    AnalysisRefusal refusal = AnalysisRefusal::None;
    HornAnalysis analysis;
};

// Everything at once: the beamwidths and side lobes search the patterns.
AnalysisResult analyzeHorn(const HornShape& horn, double frequencyGHz, double distance);

// D alone, as analyzeHorn gives it, without the patterns' searches; the horn must have passed
// checkAnalysis.
double directivity(const HornShape& horn, double frequencyGHz, double distance);

// The two principal planes.
enum class Plane { E, H };

// The two planes' patterns in dB relative to the axis.
struct PatternLevels {
    double e = 0.0;
    double h = 0.0;
};

// A horn at one frequency, made ready for patterns at many angles.
class HornPatterns {
public:
    // The horn must have passed checkAnalysis.
    HornPatterns(const HornShape& horn, double frequencyGHz, double distance);

    PatternLevels levelsAt(double thetaDegrees) const;
    // The power patterns, relative to the axis, not in dB.
    double ePower(double thetaDegrees) const;
    double hPower(double thetaDegrees) const;

    // The complex fields relative to the axis, the obliquity (1 + cos θ)/2 included: their
    // squared magnitudes are ePower and hPower, their phase is the aperture's as seen from its
    // centre, in the convention exp(jωt) in which the flare's phase is exp(-jkx²/(2ℓ)).
    Complex eField(double thetaDegrees) const;
    Complex hField(double thetaDegrees) const;

    // R_E and R_H of the directivity.
    double rE() const;
    double rH() const;

    double wavelength() const { return m_wavelength; }

private:
    double m_wavelength = 0.0;
    // For each plane: the Fresnel scale μ = √(2ℓ/λ) of sin θ and the aperture's half-width in
    // Fresnel units w; for the H-plane the offset ν = λμ/(2A) of the cosine's two halves.
    double m_muE = 0.0;
    double m_wE = 0.0;
    double m_muH = 0.0;
    double m_wH = 0.0;
    double m_nuH = 0.0;
    double m_axisE = 0.0;
    double m_axisH = 0.0;
    // 1/conj of each plane's window sum on the axis, which eField and hField divide by.
    Complex m_axisFieldE;
    Complex m_axisFieldH;
};

// The full width in degrees at which a plane's pattern first falls to level (a power ratio
// relative to the axis, 0 < level < 1), found as analyzeHorn finds its half-power and -10 dB
// widths; nothing where the pattern does not fall that far within 90°. The horn must have
// passed checkAnalysis.
std::optional<double> beamwidth(const HornShape& horn, double frequencyGHz, double distance,
                                Plane plane, double level);

} // namespace varnoke::horn

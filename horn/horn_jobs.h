#pragma once

// Horns sized for a job rather than by the window's rule: the horn of the family (horn_family.h)
// that really has a gain, the one with given beamwidths, and the feed for a prime-focus dish
// (dish_feed.h). Each works in the analysis's model and conventions (horn_analysis.h).

#include "horn/horn_family.h"
#include "horn/language.h"

#include <array>
#include <string>
#include <string_view>

namespace varnoke::horn {

// The half-power level below the axis in dB, 10·log10(2): the double nearest to it, whose
// power ratio is 1/2.
inline constexpr double kHalfPowerLevelDb = 3.010299956639812;
inline constexpr double kHalfPowerLevel = 0.5;

// Why a job gives no horn. Those that name a limit the job can reach carry it in
// JobOutcome::reach.
enum class JobRefusal {
    None,
    NotFinite,
    FeedNotPositive,
    FrequencyNotPositive,
    BelowCutoff,
    GainNotPositive,
    // reach[0]: the smallest directivity of the family, that of the horn as A comes down to a.
    GainNotReached,
    PhaseNotPositive,
    WidthNotInRange,
    LevelNotInRange,
    // reach[0]: the H-plane width as A comes down to a.
    HWiderThanReach,
    // reach[0], reach[1]: the widths on either side of the jump.
    HJumps,
    // reach[0]: the E-plane width as B comes down to b.
    EWiderThanReach,
    // reach[0]: the narrowest E-plane width at this flare length, or infinity where the pattern
    // never falls to the level within 90 degrees.
    ENarrowerThanReach,
    // reach[0], reach[1]: the widths on either side of the jump.
    EJumps,
    // reach[0]: the edge angle, in degrees.
    FocalRatioNotPositive,
    EdgeTooWide,
    TaperNotPositive,
    // reach[0]: the dish efficiency where the best feed reaches A = a or B = b, which is no
    // pyramidal horn.
    BestOnBoundary,
    // reach[0]: the largest aperture side a job sizes, in wavelengths.
    TooLarge,
    // reach[0]: the largest feed, aperture side and apex distance together, in wavelengths,
    // that the dish's integrals take.
    FeedTooLarge,
    // The horn the job makes is one the analysis refuses (JobOutcome::analysis says why): a
    // flare shorter than its shortest length, say.
    HornNotAnalysable,
};

struct JobOutcome {
    JobRefusal refusal = JobRefusal::None;
    HornShape horn;
    std::array<double, 2> reach{};
    AnalysisRefusal analysis = AnalysisRefusal::None;
};

// The refusal's code, "gain_not_reached" and so on; empty for None.
std::string_view jobRefusalCode(JobRefusal refusal);

// One line that says why, with the limits that can be reached, in the language given.
std::string jobRefusalText(JobRefusal refusal, const std::array<double, 2>& reach,
                           Language language = Language::English);
std::string jobRefusalText(const JobOutcome& outcome, Language language = Language::English);

// The outcome of a horn a job made: refused with the analysis's reason where the analysis does
// not take it at the frequency.
JobOutcome analysableOutcome(const HornShape& horn, double frequencyGHz);

// The checks of the feed and the frequency that every job makes first: finite, a and b above 0,
// the frequency above 0 and above the feed's TE10 cut-off.
JobRefusal checkJobFeed(double a, double b, double frequencyGHz);

// The horn of the family with the phase constants phase whose directivity at the frequency is
// gain (a power ratio): A·B(A) = gain/familyDirectivityPerArea, by Newton's method on the exact
// derivative, inside a bracket.
JobOutcome sizeForGain(double a, double b, double frequencyGHz, double gain, PhaseConstants phase);

// The horn of the family at t = t* whose beamwidths at level (a power ratio relative to the
// axis, 0 < level < 1) are eDegrees and hDegrees, full widths below 180 degrees:
// - A is the aperture side whose H-plane width is hDegrees: the width falls as A grows, so it
//   is found by regula falsi between a and a side wide enough;
// - P follows from A;
// - B is the smallest B > b whose E-plane width at that P is eDegrees: the width is followed
//   up from b in steps of the phase constant s until it comes down to eDegrees (then found by
//   regula falsi) or stops falling (then the narrowest width is the limit).
// A first crossing that jumps over the wanted width is refused, with the widths on either side.
JobOutcome sizeForBeamwidths(double a, double b, double frequencyGHz, double eDegrees,
                             double hDegrees, double level);

} // namespace varnoke::horn

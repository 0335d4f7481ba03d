#include "horn_jobs.h"

#include "calc/conversions.h"
#include "i18n/messages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace varnoke::horn {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kFarField = kInfinity;
constexpr double kWidestWidth = 180.0;
// The largest aperture side a job sizes, in wavelengths: a horn of 40 000 λ² already has
// 80 dBi, and the analysis's search grows with the side.
constexpr double kLargestSide = 2.0e3;
constexpr int kBracketSteps = 200;
// How near a side comes to a or b for the limits "as A comes down to a": the widths are
// continuous there, and 2^-40 of the side changes them in the twelfth digit at most.
constexpr double kNearFeed = 0x1p-40;
// The E-plane width is followed in steps of s of 1/32: it changes smoothly along the branch
// that comes down from b, whose narrowest point is refined between the steps, and the branch
// ends before s = 2, where the model's phase error is far beyond any horn's.
constexpr double kPhaseStep = 1.0 / 32.0;
constexpr double kLargestPhase = 2.0;
constexpr int kGoldenSteps = 60;
constexpr double kGoldenRatio = 0.6180339887498949;
// Where the two ends of a converged bracket differ in width by more than this, in degrees, the
// first crossing jumps there.
constexpr double kJumpDegrees = 1e-7;
// A width within this of the one wanted, relatively, is it: the crossing is found to 2^-52.
constexpr double kSameWidth = 1e-12;

JobOutcome refused(JobRefusal refusal, double first = 0.0, double second = 0.0) {
    JobOutcome outcome;
    outcome.refusal = refusal;
    outcome.reach = {first, second};
    return outcome;
}

} // namespace

JobRefusal checkJobFeed(double a, double b, double frequencyGHz) {
    for (double value : {a, b, frequencyGHz}) {
        if (!std::isfinite(value)) {
            return JobRefusal::NotFinite;
        }
    }
    if (!(a > 0.0 && b > 0.0)) {
        return JobRefusal::FeedNotPositive;
    }
    if (!(frequencyGHz > 0.0)) {
        return JobRefusal::FrequencyNotPositive;
    }
    if (!(2.0 * a * frequencyGHz > kSpeedOfLightMmGHz)) {
        return JobRefusal::BelowCutoff;
    }
    return JobRefusal::None;
}

namespace {

bool withinSize(const HornShape& horn, double wavelength) {
    const double largest = kLargestSide * wavelength;
    return horn.A <= largest && horn.B <= largest;
}

// A root of f (decreasing through 0 from lo to hi, +infinity allowed where a width is not
// reached) by the Illinois variant of regula falsi, bisecting where an end is infinite. Gives
// the converged ends.
template <typename Function>
std::pair<double, double> fallingRoot(const Function& f, double lo, double hi) {
    double flo = f(lo);
    double fhi = f(hi);
    int side = 0;
    for (int step = 0; step < kBracketSteps && hi - lo > 0x1p-52 * hi; ++step) {
        double mid = 0.5 * (lo + hi);
        if (std::isfinite(flo)) {
            const double secant = (lo * fhi - hi * flo) / (fhi - flo);
            if (secant > lo && secant < hi) {
                mid = secant;
            }
        }
        const double fmid = f(mid);
        if (fmid <= 0.0) {
            hi = mid;
            fhi = fmid;
            if (side == -1) {
                flo *= 0.5;
            }
            side = -1;
        } else {
            lo = mid;
            flo = fmid;
            if (side == 1) {
                fhi *= 0.5;
            }
            side = 1;
        }
    }
    return {lo, hi};
}

// The smallest value of f between lo and hi, and where it is, by golden-section search (the
// ends included).
struct Least {
    double at = 0.0;
    double value = 0.0;
};
template <typename Function> Least smallest(const Function& f, double lo, double hi) {
    Least best{lo, f(lo)};
    const auto consider = [&best](double x, double value) {
        if (value < best.value) {
            best = {x, value};
        }
    };
    consider(hi, f(hi));
    double x1 = hi - kGoldenRatio * (hi - lo);
    double x2 = lo + kGoldenRatio * (hi - lo);
    double f1 = f(x1);
    double f2 = f(x2);
    consider(x1, f1);
    consider(x2, f2);
    for (int step = 0; step < kGoldenSteps; ++step) {
        if (f1 > f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGoldenRatio * (hi - lo);
            f2 = f(x2);
            consider(x2, f2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGoldenRatio * (hi - lo);
            f1 = f(x1);
            consider(x1, f1);
        }
    }
    return best;
}

// The power of a plane's pattern at an angle, relative to the axis, in the far field.
double powerAt(const HornShape& horn, double frequencyGHz, Plane plane, double thetaDegrees) {
    const HornPatterns patterns(horn, frequencyGHz, kFarField);
    return plane == Plane::E ? patterns.ePower(thetaDegrees) : patterns.hPower(thetaDegrees);
}

// Whether a width found is the one wanted, to the digits the crossing's search gives.
bool widthIs(double width, double wanted) {
    return std::fabs(width - wanted) <= kSameWidth * wanted;
}

double widthOrInfinity(const HornShape& horn, double frequencyGHz, Plane plane, double level) {
    const std::optional<double> width = beamwidth(horn, frequencyGHz, kFarField, plane, level);
    return width ? *width : kInfinity;
}

std::string degrees(double value) {
    return formatNumber(value) + "°";
}

// The catalogue's language for the library's.
std::string_view catalogueLanguage(Language language) {
    return language == Language::Chinese ? "zh" : "";
}

// A refusal's sentence, a message of the catalogue: %1 and %2 the limits reach[0] and reach[1]
// name.
MessageId sentence(JobRefusal refusal, const std::array<double, 2>& reach) {
    switch (refusal) {
    case JobRefusal::None:
    case JobRefusal::HornNotAnalysable:
        break;
    case JobRefusal::NotFinite:
        return N_("every input must be a finite number");
    case JobRefusal::FeedNotPositive:
        return N_("the feed's a and b must be greater than 0");
    case JobRefusal::FrequencyNotPositive:
        return N_("the frequency must be greater than 0");
    case JobRefusal::BelowCutoff:
        return N_("the frequency must be above the feed's TE10 cut-off c/(2a)");
    case JobRefusal::GainNotPositive:
        return N_("the gain must be greater than 0");
    case JobRefusal::GainNotReached:
        return N_("the gain must be greater than %1, the directivity of these phase constants' "
                  "smallest horn on this feed");
    case JobRefusal::PhaseNotPositive:
        return N_("the phase constants s and t must be greater than 0");
    case JobRefusal::WidthNotInRange:
        return N_("the beamwidths must be greater than 0° and less than 180°");
    case JobRefusal::LevelNotInRange:
        return N_("the level must be greater than 0 dB");
    case JobRefusal::HWiderThanReach:
        return N_("the H-plane width must be less than %1, its width as A comes down to a");
    case JobRefusal::HJumps:
        return N_("the H-plane width jumps from %1 to %2, past the width wanted");
    case JobRefusal::EWiderThanReach:
        return N_("the E-plane width must be less than %1, its width as B comes down to b");
    case JobRefusal::ENarrowerThanReach:
        if (std::isinf(reach[0])) {
            return N_("the E-plane pattern does not fall to the level within 90° at this flare "
                      "length");
        }
        return N_("the E-plane width must be at least %1, the narrowest this flare length allows");
    case JobRefusal::EJumps:
        return N_("the E-plane width jumps from %1 to %2, past the width wanted");
    case JobRefusal::FocalRatioNotPositive:
        return N_("the focal ratio f/D must be greater than 0");
    case JobRefusal::EdgeTooWide:
        return N_("the dish's edge angle is %1: a taper needs one below 90°, f/D above 0.25");
    case JobRefusal::TaperNotPositive:
        return N_("the taper must be greater than 0 dB");
    case JobRefusal::BestOnBoundary:
        return N_("the best feed of this guide for this dish has A = a or B = b, no flare in one "
                  "plane (dish efficiency %1): give the taper in dB instead");
    case JobRefusal::TooLarge:
        return N_("the horn would be wider than %1 wavelengths, the most a job sizes");
    case JobRefusal::FeedTooLarge:
        return N_("the dish's figures take a horn of at most %1 wavelengths, aperture and apex "
                  "distance together");
    }
    return "";
}

// Whether the refusal's limits are plain numbers rather than angles.
bool limitIsPlainNumber(JobRefusal refusal) {
    return refusal == JobRefusal::GainNotReached || refusal == JobRefusal::BestOnBoundary ||
           refusal == JobRefusal::TooLarge || refusal == JobRefusal::FeedTooLarge;
}

} // namespace

std::string_view jobRefusalCode(JobRefusal refusal) {
    switch (refusal) {
    case JobRefusal::None:
        return "";
    case JobRefusal::NotFinite:
        return "not_finite";
    case JobRefusal::FeedNotPositive:
        return "feed_not_positive";
    case JobRefusal::FrequencyNotPositive:
        return "frequency_not_positive";
    case JobRefusal::BelowCutoff:
        return "below_cutoff";
    case JobRefusal::GainNotPositive:
        return "gain_not_positive";
    case JobRefusal::GainNotReached:
        return "gain_not_reached";
    case JobRefusal::PhaseNotPositive:
        return "phase_not_positive";
    case JobRefusal::WidthNotInRange:
        return "width_not_in_range";
    case JobRefusal::LevelNotInRange:
        return "level_not_in_range";
    case JobRefusal::HWiderThanReach:
        return "h_wider_than_reach";
    case JobRefusal::HJumps:
        return "h_jumps";
    case JobRefusal::EWiderThanReach:
        return "e_wider_than_reach";
    case JobRefusal::ENarrowerThanReach:
        return "e_narrower_than_reach";
    case JobRefusal::EJumps:
        return "e_jumps";
    case JobRefusal::FocalRatioNotPositive:
        return "focal_ratio_not_positive";
    case JobRefusal::EdgeTooWide:
        return "edge_too_wide";
    case JobRefusal::TaperNotPositive:
        return "taper_not_positive";
    case JobRefusal::BestOnBoundary:
        return "best_on_boundary";
    case JobRefusal::TooLarge:
        return "too_large";
    case JobRefusal::FeedTooLarge:
        return "feed_too_large";
    case JobRefusal::HornNotAnalysable:
        return "horn_not_analysable";
    }
    return "";
}

std::string jobRefusalText(JobRefusal refusal, const std::array<double, 2>& reach,
                           Language language) {
    if (refusal == JobRefusal::None) {
        return {};
    }
    const auto shown = [&](double value) {
        if (!std::isfinite(value)) {
            return std::string();
        }
        return limitIsPlainNumber(refusal) ? formatNumber(value) : degrees(value);
    };
    return textIn(catalogueLanguage(language), sentence(refusal, reach),
                  {shown(reach[0]), shown(reach[1])});
}

std::string jobRefusalText(const JobOutcome& outcome, Language language) {
    if (outcome.refusal == JobRefusal::HornNotAnalysable) {
        const std::string_view in = catalogueLanguage(language);
        return textIn(in, N_("the horn made cannot be analysed: %1"),
                      {textIn(in, refusalMessage(outcome.analysis))});
    }
    return jobRefusalText(outcome.refusal, outcome.reach, language);
}

JobOutcome analysableOutcome(const HornShape& horn, double frequencyGHz) {
    JobOutcome outcome;
    outcome.horn = horn;
    outcome.analysis = checkAnalysis(horn, frequencyGHz, kFarField);
    if (outcome.analysis != AnalysisRefusal::None) {
        outcome.refusal = JobRefusal::HornNotAnalysable;
    }
    return outcome;
}

JobOutcome sizeForGain(double a, double b, double frequencyGHz, double gain, PhaseConstants phase) {
    if (const JobRefusal feed = checkJobFeed(a, b, frequencyGHz); feed != JobRefusal::None) {
        return refused(feed);
    }
    if (!std::isfinite(gain) || !std::isfinite(phase.s) || !std::isfinite(phase.t)) {
        return refused(JobRefusal::NotFinite);
    }
    if (!(gain > 0.0)) {
        return refused(JobRefusal::GainNotPositive);
    }
    if (!(phase.s > 0.0 && phase.t > 0.0)) {
        return refused(JobRefusal::PhaseNotPositive);
    }
    const double wavelength = kSpeedOfLightMmGHz / frequencyGHz;
    const double perArea = familyDirectivityPerArea(wavelength, phase);
    // D = perArea·A·B(A), and A·B(A) grows from a·b at A = a.
    const double smallestGain = perArea * (a * b);
    if (!(gain > smallestGain)) {
        return refused(JobRefusal::GainNotReached, smallestGain);
    }
    const double area = gain / perArea;
    const double ratio = phase.s / phase.t;
    // Q(A) = A·B(A) - area, Q' = B + A·B', B' = (s/t)·(2A - a)/√(b² + 32λPs).
    const auto excess = [&](double A) {
        const HornShape horn = familyHorn(a, b, wavelength, phase, A);
        const double root = 2.0 * horn.B - b;
        const double slope = horn.B + A * (ratio * (2.0 * A - a) / root);
        return std::pair{A * horn.B - area, slope};
    };
    double lo = a;
    double hi = 2.0 * a;
    while (excess(hi).first < 0.0) {
        lo = hi;
        hi *= 2.0;
        if (hi > 2.0 * kLargestSide * wavelength) {
            return refused(JobRefusal::TooLarge, kLargestSide);
        }
    }
    // Newton's method from the bracket's upper end, bisecting where a step would leave it.
    double A = hi;
    for (int step = 0; step < kBracketSteps; ++step) {
        const auto [value, slope] = excess(A);
        if (value == 0.0) {
            break;
        }
        (value > 0.0 ? hi : lo) = A;
        double next = A - value / slope;
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        if (std::fabs(next - A) <= 0x1p-52 * A) {
            A = next;
            break;
        }
        A = next;
    }
    const HornShape horn = familyHorn(a, b, wavelength, phase, A);
    if (!withinSize(horn, wavelength)) {
        return refused(JobRefusal::TooLarge, kLargestSide);
    }
    return analysableOutcome(horn, frequencyGHz);
}

JobOutcome sizeForBeamwidths(double a, double b, double frequencyGHz, double eDegrees,
                             double hDegrees, double level) {
    if (const JobRefusal feed = checkJobFeed(a, b, frequencyGHz); feed != JobRefusal::None) {
        return refused(feed);
    }
    if (!std::isfinite(eDegrees) || !std::isfinite(hDegrees) || std::isnan(level)) {
        return refused(JobRefusal::NotFinite);
    }
    if (!(eDegrees > 0.0 && eDegrees < kWidestWidth && hDegrees > 0.0 && hDegrees < kWidestWidth)) {
        return refused(JobRefusal::WidthNotInRange);
    }
    if (!(level > 0.0 && level < 1.0)) {
        return refused(JobRefusal::LevelNotInRange);
    }
    const double wavelength = kSpeedOfLightMmGHz / frequencyGHz;
    const PhaseConstants optimum = optimumPhaseConstants();

    // The H-plane: the pattern at fixed t depends on A alone (B is the family's, unused).
    const auto hWidth = [&](double A) {
        return widthOrInfinity(familyHorn(a, b, wavelength, optimum, A), frequencyGHz, Plane::H,
                               level);
    };
    const double nearFeed = a + kNearFeed * a;
    const double widestH = hWidth(nearFeed);
    if (!(hDegrees < widestH)) {
        return refused(JobRefusal::HWiderThanReach, widestH);
    }
    // Where the width is H the pattern is at the level at H/2: the root in A of that one value
    // costs a pattern a step, where the width's costs a search. It is the width's root where
    // H/2 is the first crossing there, which the width at the root tells; where it is not, the
    // width's own root decides.
    const auto hExcess = [&](double A) {
        return powerAt(familyHorn(a, b, wavelength, optimum, A), frequencyGHz, Plane::H,
                       0.5 * hDegrees) -
               level;
    };
    double lo = nearFeed;
    double hi = 2.0 * a;
    while (!(hExcess(hi) <= 0.0)) {
        lo = hi;
        hi *= 2.0;
        if (hi > 2.0 * kLargestSide * wavelength) {
            return refused(JobRefusal::TooLarge, kLargestSide);
        }
    }
    double A = fallingRoot(hExcess, lo, hi).second;
    if (!widthIs(hWidth(A), hDegrees)) {
        lo = nearFeed;
        hi = 2.0 * a;
        while (!(hWidth(hi) <= hDegrees)) {
            lo = hi;
            hi *= 2.0;
            if (hi > 2.0 * kLargestSide * wavelength) {
                return refused(JobRefusal::TooLarge, kLargestSide);
            }
        }
        const auto [hLo, hHi] = fallingRoot([&](double x) { return hWidth(x) - hDegrees; }, lo, hi);
        if (const double before = hWidth(hLo), after = hWidth(hHi);
            !(before - after <= kJumpDegrees)) {
            return refused(JobRefusal::HJumps, before, after);
        }
        A = hHi;
    }

    // The E-plane at this A's flare length: B(s) = (b + √(b² + 32λPs))/2 is the family's B.
    const auto eHorn = [&](double s) {
        return familyHorn(a, b, wavelength, {s, optimum.t}, A);
    };
    const auto eWidth = [&](double s) {
        return widthOrInfinity(eHorn(s), frequencyGHz, Plane::E, level);
    };
    const double widestE = eWidth(kNearFeed);
    if (!(eDegrees < widestE)) {
        return refused(JobRefusal::EWiderThanReach, widestE);
    }
    // The width where it comes down to E between from (above E) and to (at or below it): the
    // horn there, or the widths on either side of a jump.
    const auto eExcess = [&](double x) {
        return powerAt(eHorn(x), frequencyGHz, Plane::E, 0.5 * eDegrees) - level;
    };
    const auto crossingBetween = [&](double from, double to) {
        // As for A: the root of the pattern at E/2 where it is the width's, else the width's.
        double root = 0.0;
        if (eExcess(from) > 0.0 && eExcess(to) <= 0.0) {
            root = fallingRoot(eExcess, from, to).second;
        }
        if (!(root > 0.0 && widthIs(eWidth(root), eDegrees))) {
            const auto [eLo, eHi] =
                fallingRoot([&](double x) { return eWidth(x) - eDegrees; }, from, to);
            if (const double before = eWidth(eLo), after = eWidth(eHi);
                !(before - after <= kJumpDegrees)) {
                return refused(JobRefusal::EJumps, before, after);
            }
            root = eHi;
        }
        const HornShape horn = eHorn(root);
        if (!withinSize(horn, wavelength)) {
            return refused(JobRefusal::TooLarge, kLargestSide);
        }
        return analysableOutcome(horn, frequencyGHz);
    };
    double previous = widestE;
    double before = kNearFeed;
    double beforeThat = kNearFeed;
    const int steps = static_cast<int>(kLargestPhase / kPhaseStep);
    for (int j = 1; j <= steps; ++j) {
        const double s = j * kPhaseStep;
        const double width = eWidth(s);
        if (width <= eDegrees) {
            return crossingBetween(before, s);
        }
        if (width > previous) {
            // Past the narrowest width of the branch that comes down from b, which lies within
            // the last two steps; a branch whose narrowest falls between the samples to E or
            // below still reaches it.
            const Least narrowest = smallest(eWidth, beforeThat, s);
            if (narrowest.value <= eDegrees) {
                return crossingBetween(beforeThat, narrowest.at);
            }
            return refused(JobRefusal::ENarrowerThanReach, narrowest.value);
        }
        beforeThat = before;
        before = s;
        previous = width;
    }
    return refused(JobRefusal::ENarrowerThanReach, previous);
}

} // namespace varnoke::horn

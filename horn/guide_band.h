#pragma once

// The band in which a rectangular waveguide of inside sides a × b carries the TE10 mode alone:
// above TE10's cut-off c/(2a), where a wave starts to travel down the guide, and up to the
// cut-off of the next mode, TE20's c/a or, where b > a/2, TE01's c/(2b). Below the band nothing
// reaches the horn; above it two modes do, and the horn's fields are no longer the TE10 field
// that sizing and analysis assume. Every edition reads it here.

#include "horn/horn_analysis.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace varnoke::horn {

// The mode whose cut-off ends the band.
enum class NextMode { TE20, TE01 };
std::string_view nextModeName(NextMode mode);

struct GuideBand {
    double low = 0.0;  // GHz, TE10's cut-off
    double high = 0.0; // GHz, the next mode's cut-off
    NextMode next = NextMode::TE20;
};

// The band of a guide with sides above 0.
GuideBand guideBand(double a, double b);

// The width that sets the next mode's cut-off c/w: a for TE20's, 2b for TE01's.
inline double nextModeWidth(double a, double b) {
    return std::max(a, 2.0 * b);
}

// Where a frequency lies for a guide. At a cut-off itself the mode does not travel yet: a
// frequency at TE10's is below the band, and one at the next mode's is still in it, as the
// analysis has it. Sides or a frequency that are not finite and above 0 are Inside: they are
// told elsewhere, or stop the calculation.
enum class BandPlace { Inside = 0, BelowCutoff = 1, AboveNextMode = 2 };
// Inline and without branches: a batch asks it of every row, in and out of the band at random.
inline BandPlace bandPlace(double a, double b, double frequencyGHz) {
    const auto positiveAndFinite = [](double value) {
        return (value > 0.0) & (value <= std::numeric_limits<double>::max());
    };
    const bool given =
        positiveAndFinite(a) & positiveAndFinite(b) & positiveAndFinite(frequencyGHz);
    // The products the analysis's own check takes, so that the two agree at the cut-off.
    const bool below = !(2.0 * a * frequencyGHz > kSpeedOfLightMmGHz);
    const bool above = nextModeWidth(a, b) * frequencyGHz > kSpeedOfLightMmGHz;
    return static_cast<BandPlace>(given * (below + 2 * (!below & above)));
}

// The band's ends as a note writes them: four significant digits (6.557, 13.11), with the
// decimal separator given.
std::string bandEdgeText(double frequencyGHz, std::string_view decimalSeparator);

} // namespace varnoke::horn

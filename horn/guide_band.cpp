#include "horn/guide_band.h"

#include "horn/horn_analysis.h"
#include "horn/number_text.h"

#include <algorithm>
#include <cmath>

namespace varnoke::horn {
namespace {

// Enough to tell a band's ends apart from a frequency typed with a few digits.
constexpr int kBandEdgeDigits = 4;

bool positiveAndFinite(double value) {
    return value > 0.0 && std::isfinite(value);
}

// The width that sets the next mode's cut-off: a for TE20, 2b for TE01.
double nextModeWidth(double a, double b) {
    return std::max(a, 2.0 * b);
}

} // namespace

std::string_view nextModeName(NextMode mode) {
    return mode == NextMode::TE20 ? "TE20" : "TE01";
}

GuideBand guideBand(double a, double b) {
    return {kSpeedOfLightMmGHz / (2.0 * a), kSpeedOfLightMmGHz / nextModeWidth(a, b),
            2.0 * b > a ? NextMode::TE01 : NextMode::TE20};
}

BandPlace bandPlace(double a, double b, double frequencyGHz) {
    if (!positiveAndFinite(a) || !positiveAndFinite(b) || !positiveAndFinite(frequencyGHz)) {
        return BandPlace::Inside;
    }
    // The products the analysis's own check takes, so that the two agree at the cut-off.
    if (!(2.0 * a * frequencyGHz > kSpeedOfLightMmGHz)) {
        return BandPlace::BelowCutoff;
    }
    if (nextModeWidth(a, b) * frequencyGHz > kSpeedOfLightMmGHz) {
        return BandPlace::AboveNextMode;
    }
    return BandPlace::Inside;
}

std::string bandEdgeText(double frequencyGHz, std::string_view decimalSeparator) {
    std::string text = generalText(frequencyGHz, kBandEdgeDigits);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
    return text;
}

} // namespace varnoke::horn

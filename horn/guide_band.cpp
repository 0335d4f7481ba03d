#include "horn/guide_band.h"

#include "horn/number_text.h"

namespace varnoke::horn {
namespace {

// Enough to tell a band's ends apart from a frequency typed with a few digits.
constexpr int kBandEdgeDigits = 4;

} // namespace

std::string_view nextModeName(NextMode mode) {
    return mode == NextMode::TE20 ? "TE20" : "TE01";
}

GuideBand guideBand(double a, double b) {
    return {kSpeedOfLightMmGHz / (2.0 * a), kSpeedOfLightMmGHz / nextModeWidth(a, b),
            2.0 * b > a ? NextMode::TE01 : NextMode::TE20};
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

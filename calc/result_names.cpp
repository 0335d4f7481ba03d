/*
 * Translates a stop reason into a fixed text code. The codes are string literals, so the returned
 * view stays valid without the caller keeping anything alive.
 */
#include "result_names.h"

namespace varnoke {

std::string_view stopCode(StopReason reason) {
    switch (reason) {
    case StopReason::ZeroFrequency:
        return "zero_frequency";
    case StopReason::NegativeGain:
        return "negative_gain";
    case StopReason::ZeroGain:
        return "zero_gain";
    case StopReason::ApertureEqualsWaveguide:
        return "aperture_equals_waveguide";
    case StopReason::OutOfRange:
        return "out_of_range";
    case StopReason::None:
        break;
    }
    return {};
}

} // namespace varnoke

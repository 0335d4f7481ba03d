#pragma once

#include "calc/dimensioning.h"
#include "horn/language.h"

#include <string>
#include <string_view>

namespace varnoke::horn {

// Why a design gives no horn that can be built. Every edition reports the refusal's text; the
// code is for callers that act on the reason.
enum class Refusal {
    None,
    DesignStopped,
    FlareNotPositive,
    ApertureANotWider,
    ApertureBNotWider,
    WaveguideNotPositive,
    WallNotPositive,
    // The file would be too large, or too fine, to be of use: see kMostSvgPages, kLargestStlSize
    // and kSmallestStlSize.
    SvgTooManyPages,
    StlTooLarge,
    StlTooSmall,
};

// The refusal's code, "design_stopped" and so on; empty for None.
std::string_view refusalCode(Refusal refusal);

// What a refusal tells the user about this design, starting "nothing exported: " (or the
// catalogue's words for it in the language asked for). The flare is the length the horn was asked
// for, under the result's name ("L" or "L_corrected").
std::string refusalText(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                        std::string_view flareName, double flare,
                        Language language = Language::English);

// The reason alone, without "nothing exported", for an edition that says what it did not do.
std::string refusalReason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                          std::string_view flareName, double flare, Language language);

// The text and the reason of a refusal of the file's size, SvgTooManyPages with the pages the
// template would take, StlTooLarge with the horn's size and StlTooSmall with its smallest length
// in mm.
std::string sizeRefusalText(Refusal refusal, double size, Language language = Language::English);
std::string sizeRefusalReason(Refusal refusal, double size, Language language);

} // namespace varnoke::horn

/*
 * Turns a refusal into the code and the sentence that report it. One switch pairs each refusal
 * with its code and its catalogue message, and the reason functions fill the message's numbered
 * places in the language asked for. The text functions wrap that reason in a second catalogue
 * message saying that nothing was exported. Design refusals and size refusals number their places
 * differently, so each kind has to go through its own pair of functions.
 */
#include "horn/refusals.h"

#include "calc/result_names.h"
#include "horn/number_text.h"
#include "i18n/messages.h"

#include <string>

namespace varnoke::horn {
namespace {

std::string millimetres(double value) {
    return fixedText(value, 6) + " mm";
}

// The catalogue's language for the library's.
std::string_view catalogueLanguage(Language language) {
    return language == Language::Chinese ? "zh" : "";
}

// A refusal's code and its sentence, a message of the catalogue; the design's refusals have
// their numbers as %1 done, %2 total, %3 stop, %4 the flare's name, %5 the flare, %6 A, %7 a,
// %8 B and %9 b, the files' refusals the size as %1.
struct Sentence {
    std::string_view code;
    MessageId english;
};

// The codes are string literals, so a view of one stays valid after the Sentence that carried it
// is gone.
Sentence sentence(Refusal refusal) {
    switch (refusal) {
    case Refusal::DesignStopped:
        return {"design_stopped", N_("the design stopped after %1 of %2 results (%3)")};
    case Refusal::FlareNotPositive:
        return {"flare_not_positive",
                N_("the flare length %4 is %5; a horn needs a positive length")};
    case Refusal::ApertureANotWider:
        return {"aperture_a_not_wider",
                N_("the aperture side A (%6) is not wider than the waveguide's a (%7)")};
    case Refusal::ApertureBNotWider:
        return {"aperture_b_not_wider",
                N_("the aperture side B (%8) is not wider than the waveguide's b (%9)")};
    case Refusal::WaveguideNotPositive:
        return {"waveguide_not_positive", N_("the waveguide's sides must be positive")};
    case Refusal::WallNotPositive:
        return {"wall_not_positive", N_("the wall thickness must be a positive number of mm")};
    case Refusal::SvgTooManyPages:
        return {"svg_too_many_pages",
                N_("the template would take %1 pages; it may have at most 1000")};
    case Refusal::StlTooLarge:
        return {"stl_too_large",
                N_("the horn measures %1 across or along; an STL is written for at most "
                   "100000 mm")};
    case Refusal::StlTooSmall:
        return {"stl_too_small",
                N_("the horn's smallest length is %1; an STL is written for lengths of at least "
                   "0.001 mm")};
    case Refusal::None:
        break;
    }
    // None ends up here, as would a value outside the enumeration.
    return {"", ""};
}

// A size in the words of a refusal: in full up to 10^15; beyond, only that it is. A length too
// small for an STL in six digits, which a fixed point would write as 0.
std::string sizeText(Refusal refusal, double size, Language language) {
    if (refusal == Refusal::StlTooSmall) {
        return generalText(size, 6) + " mm";
    }
    const bool pages = refusal == Refusal::SvgTooManyPages;
    if (size < 1e15) {
        return pages ? fixedText(size, 0) : fixedText(size, 6) + " mm";
    }
    // The unit is added after translation, so pages and lengths share one message: 2.5e15 as a
    // horn's size reads "more than 10^15 mm", and as a page count the same without the unit.
    const std::string_view unit = pages ? "" : " mm";
    return textIn(catalogueLanguage(language), N_("more than 10^15")) + std::string(unit);
}

// The reason arrives already translated and goes in as %1, so both steps must be given the same
// language.
std::string withNothingExported(const std::string& reason, Language language) {
    return textIn(catalogueLanguage(language), N_("nothing exported: %1"), {reason});
}

} // namespace

std::string_view refusalCode(Refusal refusal) {
    return sentence(refusal).code;
}

std::string refusalReason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                          std::string_view flareName, double flare, Language language) {
    // All nine values are passed whatever the refusal, and each message picks its own by position:
    // ApertureANotWider takes %6 and %7, which are design.A and inputs.a. Changing the order here
    // would put wrong numbers into the sentences. A size refusal passed here would show the count
    // of finished results as its size.
    return textIn(catalogueLanguage(language), sentence(refusal).english,
                  {integerText(static_cast<std::uint64_t>(design.resultsDone)),
                   integerText(kHornResultCount), stopCode(design.stopReason), flareName,
                   millimetres(flare), millimetres(design.A), millimetres(inputs.a),
                   millimetres(design.B), millimetres(inputs.b)});
}

std::string refusalText(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                        std::string_view flareName, double flare, Language language) {
    // Without this return, None would give the "nothing exported" wrapper around an empty reason.
    if (refusal == Refusal::None) {
        return {};
    }
    return withNothingExported(refusalReason(refusal, inputs, design, flareName, flare, language),
                               language);
}

// Only %1 is supplied, so the refusal must be one of the three about size; DesignStopped, for one,
// also needs %2 and %3.
std::string sizeRefusalReason(Refusal refusal, double size, Language language) {
    return textIn(catalogueLanguage(language), sentence(refusal).english,
                  {sizeText(refusal, size, language)});
}

std::string sizeRefusalText(Refusal refusal, double size, Language language) {
    if (refusal == Refusal::None) {
        return {};
    }
    return withNothingExported(sizeRefusalReason(refusal, size, language), language);
}

} // namespace varnoke::horn

#include "horn/refusals.h"

#include "calc/result_names.h"
#include "horn/number_text.h"

#include <initializer_list>
#include <utility>

namespace varnoke::horn {
namespace {

std::string millimetres(double value) {
    return fixedText(value, 6) + " mm";
}

// A refusal's code, and its sentence in each language with its numbers as {done}, {total},
// {stop}, {flare name}, {flare}, {A}, {a}, {B} and {b}.
struct Sentence {
    std::string_view code;
    std::string_view english;
    std::string_view chinese;
};

Sentence sentence(Refusal refusal) {
    switch (refusal) {
    case Refusal::DesignStopped:
        return {"design_stopped", "the design stopped after {done} of {total} results ({stop})",
                "设计只算出了 {total} 个结果中的 {done} 个（{stop}）"};
    case Refusal::FlareNotPositive:
        return {"flare_not_positive",
                "the flare length {flare name} is {flare}; a horn needs a positive length",
                "喇叭长度 {flare name} 为 {flare}，喇叭的长度须为正数"};
    case Refusal::ApertureANotWider:
        return {"aperture_a_not_wider",
                "the aperture side A ({A}) is not wider than the waveguide's a ({a})",
                "口径边 A（{A}）不比波导的 a（{a}）宽"};
    case Refusal::ApertureBNotWider:
        return {"aperture_b_not_wider",
                "the aperture side B ({B}) is not wider than the waveguide's b ({b})",
                "口径边 B（{B}）不比波导的 b（{b}）宽"};
    case Refusal::WaveguideNotPositive:
        return {"waveguide_not_positive", "the waveguide's sides must be positive",
                "波导的两边须为正数"};
    case Refusal::WallNotPositive:
        return {"wall_not_positive", "the wall thickness must be a positive number of mm",
                "壁厚须为正的毫米数"};
    case Refusal::SvgTooManyPages:
        return {"svg_too_many_pages",
                "the template would take {size} pages; it may have at most 1000",
                "模板需要 {size} 页，最多只能有 1000 页"};
    case Refusal::StlTooLarge:
        return {"stl_too_large",
                "the horn measures {size} across or along; an STL is written for at most "
                "100000 mm",
                "喇叭的最大尺寸为 {size}，STL 最多只能写到 100000 mm"};
    case Refusal::StlTooSmall:
        return {"stl_too_small",
                "the horn's smallest length is {size}; an STL is written for lengths of at least "
                "0.001 mm",
                "喇叭最小的尺寸为 {size}，STL 只写 0.001 mm 以上的尺寸"};
    case Refusal::None:
        break;
    }
    return {};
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
    const std::string_view unit = pages ? "" : " mm";
    return (language == Language::Chinese ? "超过 10^15" : "more than 10^15") + std::string(unit);
}

std::string withNothingExported(const std::string& reason, Language language) {
    return (language == Language::Chinese ? "未导出：" : "nothing exported: ") + reason;
}

// The sentence with each {name} replaced by its value; a name stands once at most.
std::string filledIn(std::string_view sentence,
                     std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string text(sentence);
    for (const auto& [name, value] : values) {
        const std::string marker = "{" + std::string(name) + "}";
        if (const std::size_t at = text.find(marker); at != std::string::npos) {
            text.replace(at, marker.size(), value);
        }
    }
    return text;
}

} // namespace

std::string_view refusalCode(Refusal refusal) {
    return sentence(refusal).code;
}

std::string refusalReason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                          std::string_view flareName, double flare, Language language) {
    const Sentence words = sentence(refusal);
    return filledIn(language == Language::Chinese ? words.chinese : words.english,
                    {{"done", integerText(static_cast<std::uint64_t>(design.resultsDone))},
                     {"total", integerText(kHornResultCount)},
                     {"stop", std::string(stopCode(design.stopReason))},
                     {"flare name", std::string(flareName)},
                     {"flare", millimetres(flare)},
                     {"A", millimetres(design.A)},
                     {"a", millimetres(inputs.a)},
                     {"B", millimetres(design.B)},
                     {"b", millimetres(inputs.b)}});
}

std::string refusalText(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                        std::string_view flareName, double flare, Language language) {
    if (refusal == Refusal::None) {
        return {};
    }
    return withNothingExported(refusalReason(refusal, inputs, design, flareName, flare, language),
                               language);
}

std::string sizeRefusalReason(Refusal refusal, double size, Language language) {
    const Sentence words = sentence(refusal);
    return filledIn(language == Language::Chinese ? words.chinese : words.english,
                    {{"size", sizeText(refusal, size, language)}});
}

std::string sizeRefusalText(Refusal refusal, double size, Language language) {
    if (refusal == Refusal::None) {
        return {};
    }
    return withNothingExported(sizeRefusalReason(refusal, size, language), language);
}

} // namespace varnoke::horn

#include "horn/refusals.h"

#include "calc/result_names.h"

#include <cstdio>

namespace varnoke::horn {
namespace {

std::string millimetres(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f mm", value);
    return buffer;
}

std::string reason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                   std::string_view flareName, double flare) {
    switch (refusal) {
    case Refusal::DesignStopped:
        return "the design stopped after " + std::to_string(design.resultsDone) + " of " +
               std::to_string(kHornResultCount) + " results (" +
               std::string(stopCode(design.stopReason)) + ")";
    case Refusal::FlareNotPositive:
        return "the flare length " + std::string(flareName) + " is " + millimetres(flare) +
               "; a horn needs a positive length";
    case Refusal::ApertureANotWider:
        return "the aperture side A (" + millimetres(design.A) +
               ") is not wider than the waveguide's a (" + millimetres(inputs.a) + ")";
    case Refusal::ApertureBNotWider:
        return "the aperture side B (" + millimetres(design.B) +
               ") is not wider than the waveguide's b (" + millimetres(inputs.b) + ")";
    case Refusal::WaveguideNotPositive:
        return "the waveguide's sides must be positive";
    case Refusal::WallNotPositive:
        return "the wall thickness must be a positive number of mm";
    case Refusal::None:
        break;
    }
    return {};
}

// The same in Chinese, with the same numbers and codes.
std::string chineseReason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                          std::string_view flareName, double flare) {
    switch (refusal) {
    case Refusal::DesignStopped:
        return "设计只算出了 " + std::to_string(kHornResultCount) + " 个结果中的 " +
               std::to_string(design.resultsDone) + " 个（" +
               std::string(stopCode(design.stopReason)) + "）";
    case Refusal::FlareNotPositive:
        return "喇叭长度 " + std::string(flareName) + " 为 " + millimetres(flare) +
               "，喇叭的长度须为正数";
    case Refusal::ApertureANotWider:
        return "口径边 A（" + millimetres(design.A) + "）不比波导的 a（" + millimetres(inputs.a) +
               "）宽";
    case Refusal::ApertureBNotWider:
        return "口径边 B（" + millimetres(design.B) + "）不比波导的 b（" + millimetres(inputs.b) +
               "）宽";
    case Refusal::WaveguideNotPositive:
        return "波导的两边须为正数";
    case Refusal::WallNotPositive:
        return "壁厚须为正的毫米数";
    case Refusal::None:
        break;
    }
    return {};
}

} // namespace

std::string_view refusalCode(Refusal refusal) {
    switch (refusal) {
    case Refusal::DesignStopped:
        return "design_stopped";
    case Refusal::FlareNotPositive:
        return "flare_not_positive";
    case Refusal::ApertureANotWider:
        return "aperture_a_not_wider";
    case Refusal::ApertureBNotWider:
        return "aperture_b_not_wider";
    case Refusal::WaveguideNotPositive:
        return "waveguide_not_positive";
    case Refusal::WallNotPositive:
        return "wall_not_positive";
    case Refusal::None:
        break;
    }
    return {};
}

std::string refusalReason(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                          std::string_view flareName, double flare, Language language) {
    return language == Language::Chinese ? chineseReason(refusal, inputs, design, flareName, flare)
                                         : reason(refusal, inputs, design, flareName, flare);
}

std::string refusalText(Refusal refusal, const HornInputs& inputs, const HornDesign& design,
                        std::string_view flareName, double flare, Language language) {
    if (refusal == Refusal::None) {
        return {};
    }
    return (language == Language::Chinese ? "未导出：" : "nothing exported: ") +
           refusalReason(refusal, inputs, design, flareName, flare, language);
}

} // namespace varnoke::horn

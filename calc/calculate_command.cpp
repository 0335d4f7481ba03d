#include "calculate_command.h"

#include "dimensioning.h"

#include <array>
#include <optional>

namespace varnoke {
namespace {

struct InputField {
    FieldId field;
    std::string_view invalidPrompt;
};

constexpr std::array<InputField, 4> kInputFields{{
    {FieldId::Text1, "长边（a）输入有误，请检查！"},
    {FieldId::Text2, "宽边（b）输入有误，请检查！"},
    {FieldId::Text3, "工作频率（Freq）输入有误，请检查！"},
    {FieldId::Text4, "增益指标（Gain）输入有误，请检查！"},
}};

constexpr std::string_view kDimensionlessGainNotice =
    "程序中增益指标输入为无量纲的呦~~别搞错了喔~~";

} // namespace

std::string_view stopReasonPrompt(StopReason reason) {
    switch (reason) {
    case StopReason::ZeroFrequency:
        return "工作频率（Freq）不能为 0，结果未更新，请检查！";
    case StopReason::NegativeGain:
        return "增益指标（Gain）不能为负数，结果未更新，请检查！";
    case StopReason::ZeroGain:
        return "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！";
    case StopReason::ApertureEqualsWaveguide:
        return "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！";
    case StopReason::OutOfRange:
    case StopReason::None:
        break;
    }
    return "数值超出计算范围，未算出的结果未更新，请检查！";
}

std::string_view invalidInputPrompt(FieldId field) {
    for (const InputField& input : kInputFields) {
        if (input.field == field) {
            return input.invalidPrompt;
        }
    }
    return {};
}

namespace {

// Validates the inputs in field order and returns their values, or warns about the first field
// that is not a number. The value used is the one the check read, so that "1,000" in a
// comma-grouping locale is computed as a thousand, not as 1.
std::optional<HornInputs> readInputs(DesignView& view, const NumberConventions& conventions) {
    std::array<double, kInputFields.size()> values{};
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
        const std::optional<double> value =
            readNumericText(view.fieldText(kInputFields[i].field), conventions);
        if (!value) {
            view.showMessage(kInputFields[i].invalidPrompt, kMessageTitle,
                             MessageIcon::Exclamation);
            return std::nullopt;
        }
        values[i] = *value;
    }
    return HornInputs{values[0], values[1], values[2], values[3]};
}

// The results in the order they are computed, which is also the order they are written.
void writeResults(DesignView& view, const HornDesign& design,
                  const NumberConventions& conventions) {
    const std::array<std::pair<FieldId, double>, kHornResultCount> results{{
        {FieldId::Text5, design.A},
        {FieldId::Text6, design.B},
        {FieldId::Text8, design.RH},
        {FieldId::Text9, design.RE},
        {FieldId::Text7, design.L},
        {FieldId::Text10, design.ratioRHRE},
        {FieldId::Text11, design.correctedL},
    }};
    for (int i = 0; i < design.resultsDone; ++i) {
        const auto& [field, value] = results[static_cast<std::size_t>(i)];
        view.setFieldText(field, formatNumber(value, conventions));
    }
}

} // namespace

void runCalculation(DesignView& view, const NumberConventions& conventions) {
    const std::optional<HornInputs> inputs = readInputs(view, conventions);
    if (!inputs) {
        return;
    }
    view.showMessage(kDimensionlessGainNotice, kMessageTitle, MessageIcon::Information);

    const HornDesign design = designHorn(*inputs);
    writeResults(view, design, conventions);
    if (design.resultsDone < kHornResultCount) {
        view.showMessage(stopReasonPrompt(design.stopReason), kMessageTitle,
                         MessageIcon::Exclamation);
    }
}

} // namespace varnoke

#include "calculate_command.h"

#include "dimensioning.h"
#include "result_names.h"

#include <array>
#include <optional>

namespace varnoke {
namespace {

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
    for (const InputColumn& input : kInputColumns) {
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
    HornInputs inputs;
    for (const InputColumn& input : kInputColumns) {
        const std::optional<double> value =
            readNumericText(view.fieldText(input.field), conventions);
        if (!value) {
            view.showMessage(input.invalidPrompt, kMessageTitle, MessageIcon::Exclamation);
            return std::nullopt;
        }
        inputs.*input.value = *value;
    }
    return inputs;
}

// The results in the order they are computed, which is also the order they are written.
void writeResults(DesignView& view, const HornDesign& design,
                  const NumberConventions& conventions) {
    for (int i = 0; i < design.resultsDone; ++i) {
        const ResultColumn& result = kResultColumns[static_cast<std::size_t>(i)];
        view.setFieldText(result.field, formatNumber(design.*result.value, conventions));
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

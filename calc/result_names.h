#pragma once

#include "design_view.h"
#include "dimensioning.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace varnoke {

// The inputs and the results as every edition names them: the window's fields, varnoke-calc's
// options and columns, Python's arguments and attributes, the page's fields. Each edition reads
// these two tables rather than listing them again.

// The name and unit every edition gives an input, the record member that holds it, the window
// field it is typed in, and the warning the window shows when that field holds no number.
struct InputColumn {
    std::string_view name;
    std::string_view unit;
    double HornInputs::*value;
    FieldId field;
    std::string_view invalidPrompt;
};

inline constexpr std::size_t kHornInputCount = 4;

// The inputs in the order the window reads them.
inline constexpr std::array<InputColumn, kHornInputCount> kInputColumns{{
    {"a", "mm", &HornInputs::a, FieldId::Text1, "长边（a）输入有误，请检查！"},
    {"b", "mm", &HornInputs::b, FieldId::Text2, "宽边（b）输入有误，请检查！"},
    {"freq", "GHz", &HornInputs::freq, FieldId::Text3, "工作频率（Freq）输入有误，请检查！"},
    {"gain", "", &HornInputs::gain, FieldId::Text4, "增益指标（Gain）输入有误，请检查！"},
}};

// The inputs made from their values in the table's order.
constexpr HornInputs hornInputs(const std::array<double, kHornInputCount>& values) {
    HornInputs inputs;
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        inputs.*kInputColumns[i].value = values[i];
    }
    return inputs;
}

// The name and unit every edition gives a result, the record member that holds it, and the
// window field that shows it.
struct ResultColumn {
    std::string_view name;
    std::string_view unit;
    double HornDesign::*value;
    FieldId field;
};

// The results in the order they are computed, which is the order the window writes them.
inline constexpr std::array<ResultColumn, kHornResultCount> kResultColumns{{
    {"A", "mm", &HornDesign::A, FieldId::Text5},
    {"B", "mm", &HornDesign::B, FieldId::Text6},
    {"RH", "mm", &HornDesign::RH, FieldId::Text8},
    {"RE", "mm", &HornDesign::RE, FieldId::Text9},
    {"L", "mm", &HornDesign::L, FieldId::Text7},
    {"RH/RE", "", &HornDesign::ratioRHRE, FieldId::Text10},
    {"L_corrected", "mm", &HornDesign::correctedL, FieldId::Text11},
}};

// The code a stopped design carries in every edition's output; empty for None.
std::string_view stopCode(StopReason reason);

} // namespace varnoke

#pragma once

#include "dimensioning.h"

#include <array>
#include <string_view>

namespace varnoke {

// The name and unit every edition gives a result, and the record member that holds it.
struct ResultColumn {
    std::string_view name;
    std::string_view unit;
    double HornDesign::*value;
};

// The results in the order they are computed, which is the order the window writes them.
inline constexpr std::array<ResultColumn, kHornResultCount> kResultColumns{{
    {"A", "mm", &HornDesign::A},
    {"B", "mm", &HornDesign::B},
    {"RH", "mm", &HornDesign::RH},
    {"RE", "mm", &HornDesign::RE},
    {"L", "mm", &HornDesign::L},
    {"RH/RE", "", &HornDesign::ratioRHRE},
    {"L_corrected", "mm", &HornDesign::correctedL},
}};

// The code a stopped design carries in every edition's output; empty for None.
std::string_view stopCode(StopReason reason);

} // namespace varnoke

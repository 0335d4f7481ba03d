#pragma once

#include "calc/conversions.h"
#include "calc/design_view.h"

namespace varnoke {

inline constexpr std::string_view kMessageTitle = "------温馨提示------";

// What a click on the Calculate button does: validate the four inputs in order, remind the user
// that the gain is dimensionless, size the horn and write the results through the view.
void runCalculation(DesignView& view, const NumberConventions& conventions = {});

} // namespace varnoke

#pragma once

#include "conversions.h"
#include "design_view.h"
#include "dimensioning.h"

namespace varnoke {

inline constexpr std::string_view kMessageTitle = "------温馨提示------";

// The warning shown when a calculation stopped for the given reason (not None).
std::string_view stopReasonPrompt(StopReason reason);

// The warning shown when an input field (kInputColumns) is not a number; empty for other fields.
std::string_view invalidInputPrompt(FieldId field);

// What a click on the Calculate button does: validate the four inputs in order, remind the user
// that the gain is dimensionless, size the horn and write the results through the view.
void runCalculation(DesignView& view, const NumberConventions& conventions = {});

} // namespace varnoke

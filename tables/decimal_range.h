#pragma once

#include "i18n/messages.h"

#include "calc/conversions.h"
#include "calc/exact_decimal.h"
#include "calc/natural.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoke::tables {

// Why a range cannot be used; the text names the range.
class RangeError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// The values START + i*STEP from START up to STOP (down, for a negative step), STOP included
// when it is reached, computed exactly from the typed digits. Each value is written back as a
// plain decimal text, so that it is read as if the user had typed it. The bounds are read by
// the core's exact reader (calc/exact_decimal.h).
class DecimalRange {
public:
    // Throws RangeError when a bound is not a number, the step is zero or points away from
    // STOP, or the range holds more than maxCount values.
    static DecimalRange parse(std::string_view start, std::string_view stop, std::string_view step,
                              const NumberConventions& conventions, std::uint64_t maxCount);

    std::uint64_t count() const { return m_count; }
    // The i-th value, i below count(), with the conventions' decimal separator.
    std::string text(std::uint64_t index) const;

private:
    DecimalRange() = default;

    // START and STEP as whole numbers of units of 10^m_exponent.
    bool m_startNegative = false;
    exact::Natural m_start;
    bool m_stepNegative = false;
    exact::Natural m_step;
    std::int64_t m_exponent = 0;
    std::uint64_t m_count = 0;
    std::string m_decimalSeparator;
};

} // namespace varnoke::tables

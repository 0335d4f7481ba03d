#pragma once

#include "cli/messages.h"

#include "calc/conversions.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoke::cli {

// A number exactly as typed: sign, the decimal digits without leading zeros ("0" for zero) and
// the power of ten of the last one.
struct ExactDecimal {
    bool negative = false;
    std::string digits = "0";
    std::int64_t exponent = 0;
};

// Reads a number in any form the core's reader takes in the given conventions, without
// rounding; nothing for any other text.
std::optional<ExactDecimal> readExactDecimal(std::string_view text,
                                             const NumberConventions& conventions);

// Why a range cannot be used; the text names the range.
class RangeError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// The values START + i*STEP from START up to STOP (down, for a negative step), STOP included
// when it is reached, computed exactly from the typed digits. Each value is written back as a
// plain decimal text, so that it is read as if the user had typed it.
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
    std::string m_start;
    bool m_stepNegative = false;
    std::string m_step;
    std::int64_t m_exponent = 0;
    std::uint64_t m_count = 0;
    std::string m_decimalSeparator;
};

} // namespace varnoke::cli

#pragma once

// Numbers exactly as typed, for the steps that must not round: the gain of a level in decibels
// and the values of a range. One reader gives sign, digits and exponent; the arithmetic on them
// is natural.h's.

#include "conversions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnoke {

// The value is (negative ? -1 : 1) * digits * 10^exponent: digits are the ASCII digits written,
// without leading zeros ("0" for zero, which is never negative), trailing zeros kept.
struct ExactDecimal {
    bool negative = false;
    std::string digits = "0";
    std::int64_t exponent = 0;

    bool isZero() const { return digits == "0"; }
};

// Reads the whole of a plain decimal, "[+-]digits[.digits][(e|E)[+-]digits]" in ASCII with a
// digit on either side of a point, the form numericTextAsDecimal writes; nothing for any other
// text. A written exponent beyond 10^9 either way is read as 10^9: all those mean the same.
std::optional<ExactDecimal> readPlainExactDecimal(std::string_view plain);

// Reads a number in any form the core's reader takes in the given conventions (full-width and
// native digits, groups, the locale's separators), without rounding; nothing for any other text.
std::optional<ExactDecimal> readExactDecimal(std::string_view text,
                                             const NumberConventions& conventions = {});

} // namespace varnoke

#pragma once

// The plain decimal numbers both readers end in: "[-]digits[.digits][e[±]digits]" taken apart
// and converted with correct rounding. Used by the lenient reader and the locale reader.

#include "unicode_text.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace varnoke::detail {

constexpr bool isSign(char c) {
    return c == '+' || c == '-';
}

constexpr bool isExponentLetter(char c) {
    return c == 'e' || c == 'E';
}

// How many ASCII digits stand in the text from the given position on.
constexpr std::size_t countDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// A decimal number taken apart: the digits on either side of the point and the written
// exponent, kept as text so that nothing is rounded before the final conversion.
struct DecimalParts {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    bool exponentNegative = false;
    std::string_view exponentDigits;
};

// Reads the longest decimal number at the start of a text with no blanks in it and sets end to
// where it stops. Returns nothing when no digit can be read. An "e" without digits after it is
// not part of the number.
std::optional<DecimalParts> readLeadingDecimal(std::string_view text, std::size_t& end);

// The double nearest to the number, correctly rounded; a signed infinity beyond the double
// range, a signed zero below it.
double toDouble(const DecimalParts& parts);

} // namespace varnoke::detail

namespace varnoke::detail {

// The two ways readNumericText reads, which must agree on every text: the full reader (folding,
// trimming, groups) and the reading of a plain ASCII "[-]digits[.digits][e[±]digits]". The
// plain one gives nothing at all (no answer, not "no number") for a text it leaves to the full
// one.
std::optional<double> readNumericTextFully(std::string_view text,
                                           const NumberConventions& conventions);
std::optional<std::optional<double>> readPlainNumericText(std::string_view text,
                                                          const NumberConventions& conventions);

} // namespace varnoke::detail

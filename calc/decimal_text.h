#pragma once

// The plain decimal numbers both readers end in: "[-]digits[.digits][e[±]digits]" taken apart
// and converted with correct rounding. Used by the lenient reader and the locale reader.

#include "unicode_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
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

// Reads the longest decimal number at the start of a text with no blanks in it into parts and
// sets end to where it stops. Returns false when no digit can be read. An "e" without digits
// after it is not part of the number. (Results by reference, not in an optional: this runs for
// every field of a batch.)
bool readLeadingDecimal(std::string_view text, DecimalParts& parts, std::size_t& end);

// Exponents far beyond the double range all mean the same; clamping keeps sums of exponents
// and digit counts from overflowing whatever the text says.
inline constexpr std::int64_t kExponentClamp = 1'000'000'000;

// The written exponent, clamped to kExponentClamp either way.
std::int64_t clampedExponent(const DecimalParts& parts);

// Most typed numbers have few digits: a mantissa of at most 15 digits and a power of ten of at
// most 22 either way are exact doubles, so one multiplication or division, rounded once, gives
// the correctly rounded value.
inline constexpr std::size_t kMostExactDigits = 15;
inline constexpr int kLargestExactPower = 22;
inline constexpr std::array<double, kLargestExactPower + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline double exactDecimal(std::uint64_t mantissa, int power, bool negative) {
    const auto exact = static_cast<double>(mantissa);
    const double magnitude = power >= 0
                                 ? exact * kExactPowersOfTen[static_cast<std::size_t>(power)]
                                 : exact / kExactPowersOfTen[static_cast<std::size_t>(-power)];
    return negative ? -magnitude : magnitude;
}

// The double nearest to the number, correctly rounded; a signed infinity beyond the double
// range, a signed zero below it.
double toDouble(const DecimalParts& parts);

// The same for parts read from the whole of written, a plain decimal: short ones go straight
// to fast_float, which reads the sign, "E" and an exponent of any length as they are.
double toDouble(const DecimalParts& parts, std::string_view written);

} // namespace varnoke::detail

namespace varnoke::detail {

// The full way readNumericText reads (folding, trimming, groups), which must agree with
// readPlainNumericText on every text that one reads.
std::optional<double> readNumericTextFully(std::string_view text,
                                           const NumberConventions& conventions);

} // namespace varnoke::detail

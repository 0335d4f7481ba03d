#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnoke {

// How the user writes numbers: the window takes these from the system locale when it calls.
// Each is a string because some locales group digits with a multi-byte no-break space.
struct NumberConventions {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    // The locale's digit zero; the other nine native digits follow it in Unicode.
    std::string zeroDigit = "0";
    // Digits in the group before the decimal separator, and in each group further left
    // (3 and 2 for Indian English: "12,34,567").
    int primaryGroupSize = 3;
    int secondaryGroupSize = 3;
};

// The value of the leading number in a text, read leniently: blanks, tabs and line feeds are
// removed everywhere, "&H"/"&O" introduce hexadecimal/octal integers, the period is the only
// decimal point, and reading stops at the first character that cannot continue the number.
// No digit gives 0; a magnitude beyond the double range gives a signed infinity.
double parseLeadingNumber(std::string_view text);

// Whether the whole text, blanks, tabs and line breaks around it aside, is one finite number
// written in the given conventions: sign, digits, group separators, decimal separator, exponent.
// Also read as typed: full-width digits, signs, "．", "，" and "Ｅ"/"ｅ" as their ASCII forms, the
// ideographic space as a blank, "。" as the decimal point where that is "."; the locale's native
// digits beside ASCII ones; ASCII "." where the decimal separator is not ASCII; any of space,
// U+00A0 and U+202F where the locale groups with one of them. Group separators stand before
// groups of three, or in the locale's own group sizes ("12,34,567" with 3 and 2).
bool isNumericText(std::string_view text, const NumberConventions& conventions = {});

// The number a numeric text stands for under the given conventions, or nothing when
// isNumericText would reject it. This is the value the calculation must use.
std::optional<double> readNumericText(std::string_view text,
                                      const NumberConventions& conventions = {});

// readNumericText's quick way for the plain ASCII numbers most texts are,
// "[-]digits[.digits][e[±]digits]" where the decimal separator is the period: the same value or
// rejection, without the folding, trimming and groups of the full way. For a number it sets
// value. NotPlain for every other text, which only readNumericText reads. Cheaper than comparing
// a text with one read before, for callers that keep the readings of the other texts.
enum class PlainReading { Number, NotANumber, NotPlain };
PlainReading readPlainNumericText(std::string_view text, const NumberConventions& conventions,
                                  double& value);

// The decimal that readNumericText reads from a text, before any rounding: ASCII digits,
// "[+-]digits[.digits][e[+-]digits]" with a digit on both sides of a point (".5" gives "0.5").
// Nothing where readNumericText gives nothing.
std::optional<std::string> numericTextAsDecimal(std::string_view text,
                                                const NumberConventions& conventions = {});

// The text shown for a finite value: at most 15 significant digits, plain notation where it
// fits, otherwise a mantissa, "E", the exponent's sign and at least two exponent digits.
std::string formatNumber(double value, const NumberConventions& conventions = {});

// Room that the buffer form of formatNumber needs.
inline constexpr std::size_t kFormattedNumberCapacity = 64;
// Writes formatNumber's text into out, which has room for kFormattedNumberCapacity bytes,
// and returns the end of what it wrote. Decimal separators of more than 32 bytes would not fit:
// for them it throws std::length_error (every locale's is one or two characters).
char* formatNumber(double value, char* out, const NumberConventions& conventions = {});

// formatNumber's texts for several values, each in its own block of kFormattedNumberCapacity
// bytes, one after the other at out, and their lengths at lengths. Faster than one call for each:
// the digits of a few are worked out before any is written, so that the work on them overlaps.
void formatNumbers(std::span<const double> values, char* out, std::size_t* lengths,
                   const NumberConventions& conventions = {});

} // namespace varnoke

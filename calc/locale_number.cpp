#include "conversions.h"
#include "decimal_text.h"
#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace varnoke {
namespace {

using detail::countDigits;
using detail::isExponentLetter;
using detail::isSign;

bool isBlankOrLineBreak(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimBlanksAndLineBreaks(std::string_view text) {
    while (!text.empty() && isBlankOrLineBreak(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankOrLineBreak(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The spaces people cannot tell apart: space, no-break space, narrow no-break space.
constexpr std::array<std::string_view, 3> kSpaceLikeSeparators = {" ", "\u00A0", "\u202F"};

bool isSpaceLike(std::string_view separator) {
    // std::find, not std::ranges::find: the libc++ of older Apple and LLVM toolchains lacks it.
    return std::find(kSpaceLikeSeparators.begin(), kSpaceLikeSeparators.end(), separator) !=
           kSpaceLikeSeparators.end();
}

// The separators a locale's user may type: the locale's own, ASCII "." for a decimal separator
// few keyboards have, and any of the spaces people cannot tell apart for a space-like group
// separator.
struct Separators {
    std::vector<std::string_view> decimal;
    std::vector<std::string_view> group;
};

Separators typableSeparators(const NumberConventions& conventions) {
    Separators separators;
    separators.decimal.push_back(conventions.decimalSeparator);
    if (!isAscii(conventions.decimalSeparator) && conventions.groupSeparator != ".") {
        separators.decimal.push_back(".");
    }
    if (isSpaceLike(conventions.groupSeparator)) {
        separators.group.assign(kSpaceLikeSeparators.begin(), kSpaceLikeSeparators.end());
    } else {
        separators.group.push_back(conventions.groupSeparator);
    }
    return separators;
}

// The length of the first of the spellings that the text continues with at pos, 0 for none.
std::size_t matchedLength(std::string_view text, std::size_t pos,
                          const std::vector<std::string_view>& spellings) {
    for (std::string_view spelling : spellings) {
        if (!spelling.empty() && text.substr(pos, spelling.size()) == spelling) {
            return spelling.size();
        }
    }
    return 0;
}

// Whether the sizes of an integer's digit groups, left to right, form a valid grouping. Two
// are: groups of three after the first, however long the first is, and the locale's own, where
// the last group has the primary size, the groups before it the secondary size and the first at
// most the secondary size ("12,34,567" in Indian English).
bool isValidGrouping(const std::vector<std::size_t>& sizes, const NumberConventions& conventions) {
    if (sizes.size() <= 1) {
        return true;
    }
    const auto allOfSize = [](auto first, auto last, std::size_t size) {
        return std::all_of(first, last, [size](std::size_t s) { return s == size; });
    };
    if (allOfSize(sizes.begin() + 1, sizes.end(), 3)) {
        return true;
    }
    const auto primary = static_cast<std::size_t>(std::max(conventions.primaryGroupSize, 0));
    const auto secondary = static_cast<std::size_t>(std::max(conventions.secondaryGroupSize, 0));
    return primary > 0 && secondary > 0 && sizes.back() == primary && sizes.front() <= secondary &&
           allOfSize(sizes.begin() + 1, sizes.end() - 1, secondary);
}

// The integer part of a locale-written number: runs of digits with one group separator between
// two runs. Returns the digits with the separators dropped, or nothing when a separator is not
// followed by a digit or the groups do not have a valid shape; advances pos past what it read.
std::optional<std::string> readGroupedInteger(std::string_view text, std::size_t& pos,
                                              const Separators& separators,
                                              const NumberConventions& conventions) {
    std::string digits;
    std::vector<std::size_t> groupSizes;
    std::size_t run = countDigits(text, pos);
    while (run > 0) {
        digits.append(text.substr(pos, run));
        groupSizes.push_back(run);
        pos += run;
        const std::size_t separator = matchedLength(text, pos, separators.group);
        if (separator == 0) {
            break;
        }
        pos += separator;
        run = countDigits(text, pos);
        if (run == 0) {
            return std::nullopt;
        }
    }
    if (!isValidGrouping(groupSizes, conventions)) {
        return std::nullopt;
    }
    return digits;
}

// The number a whole text stands for, rewritten with ASCII digits and a period as its only
// separator, or nothing when the text is not one number in the given conventions.
std::optional<std::string> normalizedNumber(std::string_view typed,
                                            const NumberConventions& conventions) {
    const std::string folded = foldedToAscii(typed, conventions);
    const std::string_view text = trimBlanksAndLineBreaks(folded);
    const Separators separators = typableSeparators(conventions);
    std::string normal;
    std::size_t pos = 0;
    if (pos < text.size() && isSign(text[pos])) {
        normal.push_back(text[pos]);
        ++pos;
    }
    const std::optional<std::string> integerDigits =
        readGroupedInteger(text, pos, separators, conventions);
    if (!integerDigits) {
        return std::nullopt;
    }
    normal.append(*integerDigits);

    std::size_t fractionLength = 0;
    if (const std::size_t decimal = matchedLength(text, pos, separators.decimal)) {
        pos += decimal;
        fractionLength = countDigits(text, pos);
        normal.push_back('.');
        normal.append(text.substr(pos, fractionLength));
        pos += fractionLength;
    }
    if (integerDigits->empty() && fractionLength == 0) {
        return std::nullopt;
    }

    if (pos < text.size() && isExponentLetter(text[pos])) {
        normal.push_back('e');
        ++pos;
        if (pos < text.size() && isSign(text[pos])) {
            normal.push_back(text[pos]);
            ++pos;
        }
        const std::size_t exponentLength = countDigits(text, pos);
        if (exponentLength == 0) {
            return std::nullopt;
        }
        normal.append(text.substr(pos, exponentLength));
        pos += exponentLength;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return normal;
}

std::optional<double> finiteOnly(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whether a plain "[-]digits[.digits][e[±]digits]" means to these conventions what it says:
// the period is their decimal separator and no group separator can stand beside a digit, a
// period or an exponent letter. Then normalizing the text gives the text itself.
bool readsPlainDecimals(const NumberConventions& conventions) {
    if (conventions.decimalSeparator.size() != 1 || conventions.decimalSeparator[0] != '.') {
        return false;
    }
    if (conventions.groupSeparator.empty()) {
        return true;
    }
    const char group = conventions.groupSeparator.front();
    return !isDigit(group) && !isSign(group) && !isExponentLetter(group) && group != '.';
}

// Past the digits from from on, adding them to value; value only means something while they
// are few (it wraps past 19 digits).
const char* readDigits(const char* from, const char* end, std::uint64_t& value) {
    while (from != end && isDigit(*from)) {
        value = value * 10 + static_cast<std::uint64_t>(*from - '0');
        ++from;
    }
    return from;
}

// The whole text as a plain decimal, in one pass, with the mantissa its digits make; false for
// anything else (a leading "+" included), which the full reader takes.
bool isPlainDecimal(std::string_view text, detail::DecimalParts& parts, std::uint64_t& mantissa) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (at == end || *at == '+') {
        return false;
    }
    parts.negative = *at == '-';
    at += parts.negative ? 1 : 0;
    mantissa = 0;
    const char* integer = at;
    at = readDigits(at, end, mantissa);
    parts.integerDigits = {integer, static_cast<std::size_t>(at - integer)};
    parts.fractionDigits = {};
    if (at != end && *at == '.') {
        const char* fraction = ++at;
        at = readDigits(at, end, mantissa);
        parts.fractionDigits = {fraction, static_cast<std::size_t>(at - fraction)};
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) {
        return false;
    }
    parts.exponentNegative = false;
    parts.exponentDigits = {};
    if (at != end && isExponentLetter(*at)) {
        ++at;
        if (at != end && isSign(*at)) {
            parts.exponentNegative = *at == '-';
            ++at;
        }
        const char* exponent = at;
        std::uint64_t exponentValue = 0;
        at = readDigits(at, end, exponentValue);
        parts.exponentDigits = {exponent, static_cast<std::size_t>(at - exponent)};
        if (parts.exponentDigits.empty()) {
            return false;
        }
    }
    return at == end;
}

// The value of a plain decimal, exactly where its digits are few.
double plainValue(const detail::DecimalParts& parts, std::uint64_t mantissa,
                  std::string_view text) {
    constexpr std::size_t kMostExponentDigits = 2;
    if (parts.integerDigits.size() + parts.fractionDigits.size() <= detail::kMostExactDigits &&
        parts.exponentDigits.size() <= kMostExponentDigits) {
        int exponent = 0;
        for (char c : parts.exponentDigits) {
            exponent = exponent * 10 + (c - '0');
        }
        const int power = (parts.exponentNegative ? -exponent : exponent) -
                          static_cast<int>(parts.fractionDigits.size());
        if (power >= -detail::kLargestExactPower && power <= detail::kLargestExactPower) {
            return detail::exactDecimal(mantissa, power, parts.negative);
        }
    }
    return detail::toDouble(parts, text);
}

} // namespace

namespace detail {

std::optional<double> readNumericTextFully(std::string_view text,
                                           const NumberConventions& conventions) {
    const std::optional<std::string> normal = normalizedNumber(text, conventions);
    if (!normal) {
        return std::nullopt;
    }
    return finiteOnly(parseLeadingNumber(*normal));
}

} // namespace detail

PlainReading readPlainNumericText(std::string_view text, const NumberConventions& conventions,
                                  double& value) {
    detail::DecimalParts parts;
    std::uint64_t mantissa = 0;
    if (!readsPlainDecimals(conventions) || !isPlainDecimal(text, parts, mantissa)) {
        return PlainReading::NotPlain;
    }
    value = plainValue(parts, mantissa, text);
    return std::isfinite(value) ? PlainReading::Number : PlainReading::NotANumber;
}

std::optional<double> readNumericText(std::string_view text, const NumberConventions& conventions) {
    double value = 0.0;
    switch (readPlainNumericText(text, conventions, value)) {
    case PlainReading::Number:
        return value;
    case PlainReading::NotANumber:
        return std::nullopt;
    case PlainReading::NotPlain:
        break;
    }
    return detail::readNumericTextFully(text, conventions);
}

std::optional<std::string> numericTextAsDecimal(std::string_view text,
                                                const NumberConventions& conventions) {
    if (!readNumericText(text, conventions)) {
        return std::nullopt;
    }
    std::string decimal = *normalizedNumber(text, conventions);
    const std::size_t point = decimal.find('.');
    if (point == std::string::npos) {
        return decimal;
    }
    if (point + 1 == decimal.size() || !isDigit(decimal[point + 1])) {
        decimal.insert(point + 1, 1, '0');
    }
    if (point == 0 || !isDigit(decimal[point - 1])) {
        decimal.insert(point, 1, '0');
    }
    return decimal;
}

bool isNumericText(std::string_view text, const NumberConventions& conventions) {
    return readNumericText(text, conventions).has_value();
}

} // namespace varnoke

#include "conversions.h"
#include "fifteen_digits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

namespace varnoke {
namespace {

// The sign, and what the digits may take beside the decimal separator: the longest text,
// "1.23456789012345E-308", or the blocks the exact way writes.
constexpr std::size_t kLongestDecimalSeparator = 32;
constexpr std::size_t kLongestStandardText = 21;
static_assert(1 + detail::kExactDigitsReach + kLongestDecimalSeparator <= kFormattedNumberCapacity);
static_assert(1 + kLongestStandardText + kLongestDecimalSeparator <= kFormattedNumberCapacity);

// The largest doubles round up to fifteen digits that lie beyond the double range, so their text
// could not be typed back in. They are written one unit lower in the last digit instead.
constexpr std::string_view kBeyondRangeText = "1.79769313486232e+308";
constexpr std::string_view kLargestReadableText = "1.79769313486231e+308";

// The standard library's fifteen digits with our own spelling: the decimal separator of the
// conventions and a capital "E".
char* writeStandardDigits(double magnitude, std::string_view point, char* out) {
    char digits[detail::kFifteenDigitsCapacity];
    const char* end = detail::standardFifteenDigits(magnitude, digits);
    std::string_view text(digits, static_cast<std::size_t>(end - digits));
    if (text == kBeyondRangeText) {
        text = kLargestReadableText;
    }
    for (char c : text) {
        if (c == '.') {
            out = std::copy(point.begin(), point.end(), out);
        } else {
            *out++ = c == 'e' ? 'E' : c;
        }
    }
    return out;
}

} // namespace

char* formatNumber(double value, char* out, const NumberConventions& conventions) {
    assert(std::isfinite(value));
    if (value == 0.0) {
        *out = '0'; // negative zero too
        return out + 1;
    }
    const std::string_view point = conventions.decimalSeparator;
    if (point.size() > kLongestDecimalSeparator) {
        throw std::length_error("formatNumber: a decimal separator of more than 32 bytes");
    }
    if (value < 0.0) {
        *out++ = '-';
    }
    const double magnitude = std::fabs(value);
    if (char* end = detail::exactFifteenDigits(magnitude, point, out)) {
        return end;
    }
    return writeStandardDigits(magnitude, point, out);
}

void formatNumbers(std::span<const double> values, char* out, std::size_t* lengths,
                   const NumberConventions& conventions) {
    const std::string_view point = conventions.decimalSeparator;
    if (point.size() > kLongestDecimalSeparator) {
        throw std::length_error("formatNumbers: a decimal separator of more than 32 bytes");
    }
    for (std::size_t first = 0; first < values.size(); first += detail::kMostAtOnce) {
        const std::span<const double> group =
            values.subspan(first, std::min(detail::kMostAtOnce, values.size() - first));
        std::array<double, detail::kMostAtOnce> magnitudes;
        std::array<char*, detail::kMostAtOnce> digitsAt;
        for (std::size_t i = 0; i < group.size(); ++i) {
            assert(std::isfinite(group[i]));
            char* block = out + (first + i) * kFormattedNumberCapacity;
            *block = '-';
            magnitudes[i] = std::fabs(group[i]);
            digitsAt[i] = block + (group[i] < 0.0 ? 1 : 0);
        }
        std::array<char*, detail::kMostAtOnce> ends;
        detail::exactFifteenDigitsOfEach(std::span(magnitudes).first(group.size()), point,
                                         digitsAt.data(), ends.data());
        for (std::size_t i = 0; i < group.size(); ++i) {
            char* block = out + (first + i) * kFormattedNumberCapacity;
            char* end = ends[i] != nullptr ? ends[i] : formatNumber(group[i], block, conventions);
            lengths[first + i] = static_cast<std::size_t>(end - block);
        }
    }
}

std::string formatNumber(double value, const NumberConventions& conventions) {
    char text[kFormattedNumberCapacity];
    if (conventions.decimalSeparator.size() <= kLongestDecimalSeparator) {
        return std::string(text, formatNumber(value, text, conventions));
    }
    // No locale has such a separator; written with a period, then swapped.
    const std::string_view plain(text, static_cast<std::size_t>(formatNumber(value, text) - text));
    std::string spelled;
    for (char c : plain) {
        if (c == '.') {
            spelled.append(conventions.decimalSeparator);
        } else {
            spelled.push_back(c);
        }
    }
    return spelled;
}

} // namespace varnoke

#include "conversions.h"
#include "decimal_text.h"
#include "unicode_text.h"

#ifdef VARNOKE_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace varnoke {
namespace detail {
namespace {

// The power of ten of the leading significant digit, or nothing for a zero mantissa.
std::optional<std::int64_t> leadingDecimalPower(const DecimalParts& parts) {
    const std::size_t firstNonZeroInteger = parts.integerDigits.find_first_not_of('0');
    std::int64_t power = 0;
    if (firstNonZeroInteger != std::string_view::npos) {
        power = static_cast<std::int64_t>(parts.integerDigits.size() - firstNonZeroInteger) - 1;
    } else {
        const std::size_t firstNonZeroFraction = parts.fractionDigits.find_first_not_of('0');
        if (firstNonZeroFraction == std::string_view::npos) {
            return std::nullopt;
        }
        power = -static_cast<std::int64_t>(firstNonZeroFraction) - 1;
    }
    // A mantissa of gigabytes of digits would make this sum meaningless, but the clamp on the
    // exponent keeps it far inside int64.
    return power + clampedExponent(parts);
}

// The double nearest to a plain decimal text ("123.45e-6"), or nothing when it lies beyond the
// double range. fast_float where the build found it, the standard library's from_chars
// otherwise: both round correctly, so the digits are the same whichever was chosen.
std::optional<double> correctlyRounded(std::string_view text) {
    double value = 0.0;
#ifdef VARNOKE_HAVE_FAST_FLOAT
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
#else
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
#endif
    if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

// The digits and the clamped exponent, unsigned, as one text the conversion reads: "0" for an
// empty integer part, so that ".5" reads on every standard library.
char* writeUnsignedText(const DecimalParts& parts, char* out) {
    const std::string_view integer = parts.integerDigits.empty() ? "0" : parts.integerDigits;
    out = std::copy(integer.begin(), integer.end(), out);
    if (!parts.fractionDigits.empty()) {
        *out++ = '.';
        out = std::copy(parts.fractionDigits.begin(), parts.fractionDigits.end(), out);
    }
    if (!parts.exponentDigits.empty()) {
        *out++ = 'e';
        out = std::to_chars(out, out + 24, clampedExponent(parts)).ptr;
    }
    return out;
}

// Numbers people type fit on the stack; longer ones take the heap.
constexpr std::size_t kShortTextCapacity = 128;
constexpr std::size_t kTextBeyondDigits = 1 + 1 + 1 + 24; // "0", ".", "e" and the exponent

double magnitudeOf(const DecimalParts& parts, std::int64_t power) {
    const std::size_t capacity =
        parts.integerDigits.size() + parts.fractionDigits.size() + kTextBeyondDigits;
    std::array<char, kShortTextCapacity> shortText;
    std::string longText;
    char* begin = shortText.data();
    if (capacity > shortText.size()) {
        longText.resize(capacity);
        begin = longText.data();
    }
    const char* end = writeUnsignedText(parts, begin);
    return correctlyRounded(std::string_view(begin, static_cast<std::size_t>(end - begin)))
        .value_or(power > 0 ? std::numeric_limits<double>::infinity() : 0.0);
}

} // namespace

// Magnitudes far outside the double range are decided here, so that a text like
// "1e99999999999" costs no more than its length.
double toDouble(const DecimalParts& parts) {
    const double signedZero = parts.negative ? -0.0 : 0.0;
    const double signedInfinity = parts.negative ? -std::numeric_limits<double>::infinity()
                                                 : std::numeric_limits<double>::infinity();

    const std::optional<std::int64_t> power = leadingDecimalPower(parts);
    if (!power) {
        return signedZero;
    }
    if (*power > std::numeric_limits<double>::max_exponent10 + 1) {
        return signedInfinity;
    }
    if (*power < std::numeric_limits<double>::min_exponent10 - 20) {
        return signedZero;
    }
    const double magnitude = magnitudeOf(parts, *power);
    return parts.negative ? -magnitude : magnitude;
}

namespace {

bool exactlyFromFewDigits(const DecimalParts& parts, double& value) {
    if (parts.integerDigits.size() + parts.fractionDigits.size() > kMostExactDigits ||
        parts.exponentDigits.size() > 3) {
        return false;
    }
    std::uint64_t mantissa = 0;
    for (char c : parts.integerDigits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (char c : parts.fractionDigits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::int64_t power =
        clampedExponent(parts) - static_cast<std::int64_t>(parts.fractionDigits.size());
    if (power < -kLargestExactPower || power > kLargestExactPower) {
        return false;
    }
    value = exactDecimal(mantissa, static_cast<int>(power), parts.negative);
    return true;
}

} // namespace

double toDouble(const DecimalParts& parts, std::string_view written) {
    if (double value = 0.0; exactlyFromFewDigits(parts, value)) {
        return value;
    }
#ifdef VARNOKE_HAVE_FAST_FLOAT
    // Beyond the double range fast_float gives the same signed infinity or zero, whether or not
    // its version reports the range error.
    constexpr std::size_t kShortText = 32;
    if (written.size() <= kShortText) {
        double value = 0.0;
        const char* end = written.data() + written.size();
        const auto result = fast_float::from_chars(written.data(), end, value);
        if (result.ec == std::errc() && result.ptr == end) {
            return value;
        }
    }
#else
    (void)written;
#endif
    return toDouble(parts);
}

bool readLeadingDecimal(std::string_view text, DecimalParts& parts, std::size_t& end) {
    parts = DecimalParts{};
    std::size_t pos = 0;
    if (pos < text.size() && isSign(text[pos])) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerLength = countDigits(text, pos);
    parts.integerDigits = text.substr(pos, integerLength);
    pos += integerLength;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionLength = countDigits(text, pos + 1);
        parts.fractionDigits = text.substr(pos + 1, fractionLength);
        pos += 1 + fractionLength;
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) {
        return false;
    }
    if (pos < text.size() && isExponentLetter(text[pos])) {
        std::size_t exponentPos = pos + 1;
        bool exponentNegative = false;
        if (exponentPos < text.size() && isSign(text[exponentPos])) {
            exponentNegative = text[exponentPos] == '-';
            ++exponentPos;
        }
        const std::size_t exponentLength = countDigits(text, exponentPos);
        if (exponentLength > 0) {
            parts.exponentNegative = exponentNegative;
            parts.exponentDigits = text.substr(exponentPos, exponentLength);
            pos = exponentPos + exponentLength;
        }
    }
    end = pos;
    return true;
}

std::int64_t clampedExponent(const DecimalParts& parts) {
    std::int64_t value = 0;
    for (char c : parts.exponentDigits) {
        value = value * 10 + (c - '0');
        if (value > kExponentClamp) {
            value = kExponentClamp;
            break;
        }
    }
    return parts.exponentNegative ? -value : value;
}

} // namespace detail

namespace {

int radixDigitValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::numeric_limits<int>::max();
}

// "&H" and "&O" integers are unsigned 64-bit; longer ones saturate rather than wrap, so that a
// huge entry never turns into a small number.
double readRadixInteger(std::string_view digits, int radix) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = radixDigitValue(c);
        if (digit >= radix) {
            break;
        }
        const auto unsignedDigit = static_cast<std::uint64_t>(digit);
        if (value > (kMax - unsignedDigit) / static_cast<std::uint64_t>(radix)) {
            value = kMax;
            break;
        }
        value = value * static_cast<std::uint64_t>(radix) + unsignedDigit;
    }
    return static_cast<double>(value);
}

std::optional<int> radixPrefix(std::string_view text) {
    if (text.size() < 2 || text[0] != '&') {
        return std::nullopt;
    }
    switch (text[1]) {
    case 'H':
    case 'h':
        return 16;
    case 'O':
    case 'o':
        return 8;
    default:
        return std::nullopt;
    }
}

std::string withoutBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace

double parseLeadingNumber(std::string_view text) {
    const std::string compact = withoutBlanks(text);
    const std::string_view view(compact);
    if (const std::optional<int> radix = radixPrefix(view)) {
        return readRadixInteger(view.substr(2), *radix);
    }
    detail::DecimalParts parts;
    std::size_t end = 0;
    return detail::readLeadingDecimal(view, parts, end) ? detail::toDouble(parts) : 0.0;
}

} // namespace varnoke

#include "calc/conversions.h"

#ifdef VARNOKE_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace varnoke {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

bool isExponentLetter(char c) {
    return c == 'e' || c == 'E';
}

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::size_t countDigits(std::string_view text, std::size_t from) {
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

// Exponents far beyond the double range all mean the same; clamping keeps the sums below from
// overflowing whatever the text says.
constexpr std::int64_t kExponentClamp = 1'000'000'000;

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

// Correctly rounded conversion. Magnitudes far outside the double range are decided here, so
// that a text like "1e99999999999" costs no more than its length.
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

    std::string text;
    text.reserve(parts.integerDigits.size() + parts.fractionDigits.size() + 16);
    text.append(parts.integerDigits.empty() ? std::string_view("0") : parts.integerDigits);
    if (!parts.fractionDigits.empty()) {
        text.push_back('.');
        text.append(parts.fractionDigits);
    }
    if (!parts.exponentDigits.empty()) {
        text.push_back('e');
        text.append(std::to_string(clampedExponent(parts)));
    }

    const double magnitude =
        correctlyRounded(text).value_or(*power > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    return parts.negative ? -magnitude : magnitude;
}

// Reads the longest decimal number at the start of a text with no blanks in it. Returns
// nothing when no digit can be read.
std::optional<DecimalParts> readLeadingDecimal(std::string_view text) {
    DecimalParts parts;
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
        return std::nullopt;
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
        }
    }
    return parts;
}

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

// One well-formed UTF-8 sequence: the code point it encodes and how many bytes it takes.
struct DecodedCodePoint {
    char32_t value;
    std::size_t length;
};

bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point at the start of a text, when a well-formed multi-byte sequence stands there.
// Overlong forms, surrogates and values past U+10FFFF are not well formed: "\xC0\xB0" is no
// digit zero.
std::optional<DecodedCodePoint> decodeMultiByte(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuationByte(byte)) {
            return std::nullopt;
        }
        value = value << 6 | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return DecodedCodePoint{value, length};
}

// The locale's digit zero as a code point, when it is one other than ASCII "0".
std::optional<char32_t> nativeZero(const NumberConventions& conventions) {
    const std::optional<DecodedCodePoint> zero = decodeMultiByte(conventions.zeroDigit);
    if (!zero || zero->length != conventions.zeroDigit.size()) {
        return std::nullopt;
    }
    return zero->value;
}

constexpr char32_t kFullWidthZero = U'\uFF10';
constexpr char32_t kIdeographicSpace = U'\u3000';
constexpr char32_t kIdeographicFullStop = U'\u3002';

// The ASCII character a typed code point stands for, or nothing when it stands for itself.
// Full-width forms come from East Asian input methods; the native digits are the ten that
// follow the locale's zero in Unicode.
class AsciiFolding {
public:
    explicit AsciiFolding(const NumberConventions& conventions)
        : m_nativeZero(nativeZero(conventions))
        , m_fullStopIsDecimalPoint(conventions.decimalSeparator == ".") {}

    std::optional<char> asciiFor(char32_t codePoint) const {
        if (codePoint >= kFullWidthZero && codePoint < kFullWidthZero + 10) {
            return static_cast<char>('0' + (codePoint - kFullWidthZero));
        }
        if (m_nativeZero && codePoint >= *m_nativeZero && codePoint < *m_nativeZero + 10) {
            return static_cast<char>('0' + (codePoint - *m_nativeZero));
        }
        switch (codePoint) {
        case U'\uFF0B':
            return '+';
        case U'\uFF0D':
            return '-';
        case U'\uFF0E':
            return '.';
        case U'\uFF0C':
            return ',';
        case U'\uFF25':
            return 'E';
        case U'\uFF45':
            return 'e';
        case kIdeographicSpace:
            return ' ';
        case kIdeographicFullStop:
            if (m_fullStopIsDecimalPoint) {
                return '.';
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

private:
    std::optional<char32_t> m_nativeZero;
    bool m_fullStopIsDecimalPoint;
};

// The text with every alternative spelling of an ASCII character replaced by that character.
// Everything else, the locale's own separators and malformed bytes included, is kept as it is.
std::string foldedToAscii(std::string_view text, const NumberConventions& conventions) {
    const AsciiFolding folding(conventions);
    std::string folded;
    folded.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<DecodedCodePoint> codePoint = decodeMultiByte(text.substr(pos));
        if (!codePoint) {
            folded.push_back(text[pos]);
            ++pos;
            continue;
        }
        if (const std::optional<char> ascii = folding.asciiFor(codePoint->value)) {
            folded.push_back(*ascii);
        } else {
            folded.append(text.substr(pos, codePoint->length));
        }
        pos += codePoint->length;
    }
    return folded;
}

bool isBlankOrLineBreak(char c) {
    return isBlankOrTab(c) || c == '\r' || c == '\n';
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

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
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

constexpr int kSignificantDigits = 15;

// The largest doubles round up to fifteen digits that lie beyond the double range, so their text
// could not be typed back in. They are written one unit lower in the last digit instead.
constexpr std::string_view kBeyondRangeText = "1.79769313486232e+308";
constexpr std::string_view kLargestReadableText = "1.79769313486231e+308";

// Fifteen significant digits, plain notation from 1e-04 up to fifteen integer digits and an
// exponent of at least two digits beyond that: what the general format of to_chars writes.
std::string fifteenDigits(double magnitude) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                            std::chars_format::general, kSignificantDigits);
    assert(error == std::errc());
    (void)error;
    std::string text(buffer.data(), end);
    if (text == kBeyondRangeText) {
        text = kLargestReadableText;
    }
    return text;
}

} // namespace

double parseLeadingNumber(std::string_view text) {
    const std::string compact = withoutBlanks(text);
    const std::string_view view(compact);
    if (const std::optional<int> radix = radixPrefix(view)) {
        return readRadixInteger(view.substr(2), *radix);
    }
    const std::optional<DecimalParts> parts = readLeadingDecimal(view);
    return parts ? toDouble(*parts) : 0.0;
}

std::optional<double> readNumericText(std::string_view text, const NumberConventions& conventions) {
    const std::optional<std::string> normal = normalizedNumber(text, conventions);
    if (!normal) {
        return std::nullopt;
    }
    const double value = parseLeadingNumber(*normal);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool isNumericText(std::string_view text, const NumberConventions& conventions) {
    return readNumericText(text, conventions).has_value();
}

std::string formatNumber(double value, const NumberConventions& conventions) {
    assert(std::isfinite(value));
    if (value == 0.0) {
        return "0"; // negative zero too
    }
    std::string text = value < 0.0 ? "-" : "";
    for (char c : fifteenDigits(std::fabs(value))) {
        if (c == '.') {
            text.append(conventions.decimalSeparator);
        } else {
            text.push_back(c == 'e' ? 'E' : c);
        }
    }
    return text;
}

} // namespace varnoke

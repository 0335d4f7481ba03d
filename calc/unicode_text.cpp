#include "unicode_text.h"

#include <algorithm>

namespace varnoke {
namespace {

// The length of the sequence a lead byte opens, its payload bits and the smallest code point
// that needs that length; nothing for a byte that opens no sequence.
struct LeadByte {
    std::size_t length;
    char32_t bits;
    char32_t smallest;
};

std::optional<LeadByte> leadByte(unsigned char lead) {
    if (lead < 0x80) {
        return LeadByte{1, lead, 0};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return LeadByte{2, static_cast<char32_t>(lead & 0x1F), 0x80};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return LeadByte{3, static_cast<char32_t>(lead & 0x0F), 0x800};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return LeadByte{4, static_cast<char32_t>(lead & 0x07), 0x10000};
    }
    return std::nullopt;
}

// The locale's digit zero as a code point, when it is one other than an ASCII character.
std::optional<char32_t> nativeZero(const NumberConventions& conventions) {
    const std::optional<DecodedCodePoint> zero = decodeUtf8(conventions.zeroDigit);
    if (!zero || zero->length != conventions.zeroDigit.size() || zero->value < 0x80) {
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

} // namespace

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isAscii(c); });
}

std::optional<DecodedCodePoint> decodeUtf8(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::optional<LeadByte> lead = leadByte(static_cast<unsigned char>(text[0]));
    if (!lead || text.size() < lead->length) {
        return std::nullopt;
    }
    char32_t value = lead->bits;
    for (std::size_t i = 1; i < lead->length; ++i) {
        if (!isContinuationByte(text[i])) {
            return std::nullopt;
        }
        value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (value < lead->smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return DecodedCodePoint{value, lead->length};
}

std::string foldedToAscii(std::string_view text, const NumberConventions& conventions) {
    const AsciiFolding folding(conventions);
    std::string folded;
    folded.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (isAscii(text[pos])) {
            folded.push_back(text[pos]);
            ++pos;
            continue;
        }
        const std::optional<DecodedCodePoint> codePoint = decodeUtf8(text.substr(pos));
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

} // namespace varnoke

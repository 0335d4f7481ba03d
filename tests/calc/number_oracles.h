#pragma once

// Readings of number texts written independently of calc/: they take the text apart their own
// way and leave the decimal-to-binary rounding to the C library, so that a fault in the core's
// scanner or rounding shows as a disagreement. Only the plain record of the number conventions
// comes from there. Used by the property tests and the fuzzers.

#include "calc/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace varnoke::oracle {

inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// strtod on a plain "[sign]digits[.digits][e[sign]digits]" text, in the C locale every program
// starts in. glibc rounds correctly, subnormals and overflow included.
inline double libcReading(const std::string& plain) {
    return std::strtod(plain.c_str(), nullptr);
}

// The leading number of a text as the lenient reading defines it: blanks, tabs and line feeds
// vanish first, "&H"/"&O" start a saturating unsigned integer, otherwise the longest decimal
// run with the period as its point is read; no digit reads as 0.
inline double leadingNumber(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact.push_back(c);
        }
    }
    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = compact[1];
        if (kind == 'H' || kind == 'h' || kind == 'O' || kind == 'o') {
            const bool hex = kind == 'H' || kind == 'h';
            const std::string_view valid = hex ? "0123456789abcdefABCDEF" : "01234567";
            const std::size_t end = compact.find_first_not_of(valid, 2);
            const std::string digits = compact.substr(2, end == std::string::npos ? end : end - 2);
            // strtoull saturates at its maximum, as the reading does.
            return static_cast<double>(std::strtoull(digits.c_str(), nullptr, hex ? 16 : 8));
        }
    }

    std::size_t pos = 0;
    auto skipDigits = [&] {
        const std::size_t from = pos;
        while (pos < compact.size() && isAsciiDigit(compact[pos])) {
            ++pos;
        }
        return pos - from;
    };
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        ++pos;
    }
    std::size_t mantissaDigits = skipDigits();
    if (pos < compact.size() && compact[pos] == '.') {
        ++pos;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0) {
        return 0.0;
    }
    std::size_t end = pos;
    if (pos < compact.size() && (compact[pos] == 'e' || compact[pos] == 'E')) {
        ++pos;
        if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
            ++pos;
        }
        if (skipDigits() > 0) {
            end = pos;
        }
    }
    return libcReading(compact.substr(0, end));
}

// UTF-8 of one code point.
inline std::string utf8(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | codePoint >> 6));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | codePoint >> 12));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | codePoint >> 18));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return out;
}

// The code points of a UTF-8 text, or nothing when it is not well formed. A sequence is well
// formed when encoding its value again gives back the same bytes: that rules out overlong
// forms, stray and missing continuation bytes; surrogates and values past U+10FFFF are out too.
inline std::optional<std::u32string> decodedUtf8(std::string_view text) {
    std::u32string codePoints;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (pos + length > text.size()) {
            return std::nullopt;
        }
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            value = value << 6 | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
        }
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
            utf8(value) != text.substr(pos, length)) {
            return std::nullopt;
        }
        codePoints.push_back(value);
        pos += length;
    }
    return codePoints;
}

// The strict whole-text reading under a locale's conventions, by another road than the core's:
// the text is decoded, each code point becomes a symbol (a digit, a sign, "e", D for a decimal
// separator, G for a group separator, ? for anything else), and one regular expression decides
// the shape: blanks, tabs and line breaks around, a sign, integer digits grouped in threes or
// in the locale's group sizes, a decimal separator with its fraction, an exponent. The value
// must be finite. The separators must be single code points. std::regex recurses once per
// symbol, so keep the texts short (a few hundred characters).
class LocaleNumberReader {
public:
    explicit LocaleNumberReader(const NumberConventions& conventions)
        : m_decimal(onlyCodePoint(conventions.decimalSeparator))
        , m_group(onlyCodePoint(conventions.groupSeparator))
        , m_zero(onlyCodePoint(conventions.zeroDigit))
        , m_pattern(pattern(conventions.primaryGroupSize, conventions.secondaryGroupSize)) {}

    std::optional<double> read(std::string_view text) const {
        const std::optional<std::u32string> codePoints = decodedUtf8(text);
        if (!codePoints) {
            return std::nullopt;
        }
        std::u32string folded;
        for (char32_t c : *codePoints) {
            folded.push_back(asciiFor(c));
        }
        const auto isPadding = [](char32_t c) {
            return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
        };
        const std::size_t first = folded.find_first_not_of(U" \t\r\n");
        if (first == std::u32string::npos) {
            return std::nullopt;
        }
        std::size_t last = folded.size();
        while (isPadding(folded[last - 1])) {
            --last;
        }
        std::string symbols;
        for (std::size_t i = first; i < last; ++i) {
            symbols.push_back(symbolFor(folded[i]));
        }

        std::smatch match;
        if (!std::regex_match(symbols, match, m_pattern)) {
            return std::nullopt;
        }
        std::string integer = match[2].str();
        const std::string fraction = match[3].str();
        if (integer.empty() && fraction.empty()) {
            return std::nullopt;
        }
        integer.erase(std::remove(integer.begin(), integer.end(), 'G'), integer.end());
        std::string plain = match[1].str() + (integer.empty() ? "0" : integer) + "." + fraction;
        if (match[4].matched) {
            plain += "e" + match[4].str();
        }
        const double value = libcReading(plain);
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
        return value;
    }

private:
    static char32_t onlyCodePoint(std::string_view text) {
        const std::optional<std::u32string> codePoints = decodedUtf8(text);
        if (!codePoints || codePoints->size() != 1) {
            std::abort(); // the reader cannot stand for these conventions
        }
        return (*codePoints)[0];
    }

    static std::regex pattern(int primary, int secondary) {
        const std::string p = std::to_string(primary);
        const std::string s = std::to_string(secondary);
        const std::string threes = "[0-9]+(?:G[0-9]{3})*";
        const std::string localeGroups =
            "[0-9]{1," + s + "}(?:G[0-9]{" + s + "})*G[0-9]{" + p + "}";
        return std::regex("([+-]?)((?:" + threes + ")|(?:" + localeGroups +
                          "))?(?:D([0-9]*))?(?:e([+-]?[0-9]+))?");
    }

    // What a typed code point stands for: full-width forms and native digits are their ASCII
    // selves, the ideographic space a blank, "。" a period where the period is the decimal point.
    char32_t asciiFor(char32_t c) const {
        if (c >= U'\uFF10' && c <= U'\uFF19') {
            return U'0' + (c - U'\uFF10');
        }
        if (m_zero != U'0' && c >= m_zero && c <= m_zero + 9) {
            return U'0' + (c - m_zero);
        }
        switch (c) {
        case U'\uFF0B':
            return U'+';
        case U'\uFF0D':
            return U'-';
        case U'\uFF0E':
            return U'.';
        case U'\uFF0C':
            return U',';
        case U'\uFF25':
            return U'E';
        case U'\uFF45':
            return U'e';
        case U'\u3000':
            return U' ';
        case U'\u3002':
            return m_decimal == U'.' ? U'.' : c;
        default:
            return c;
        }
    }

    char symbolFor(char32_t c) const {
        const bool spaceGroups = m_group == U' ' || m_group == U'\u00A0' || m_group == U'\u202F';
        if (c >= U'0' && c <= U'9') {
            return static_cast<char>(c);
        }
        if (c == U'+' || c == U'-') {
            return static_cast<char>(c);
        }
        if (c == U'e' || c == U'E') {
            return 'e';
        }
        if (c == m_group || (spaceGroups && (c == U' ' || c == U'\u00A0' || c == U'\u202F'))) {
            return 'G';
        }
        if (c == m_decimal || (c == U'.' && m_decimal >= 0x80 && m_group != U'.')) {
            return 'D';
        }
        return '?';
    }

    char32_t m_decimal;
    char32_t m_group;
    char32_t m_zero;
    std::regex m_pattern;
};

// The power of ten of the first significant digit, as printf rounds the value to fifteen digits.
inline int decimalExponentAtFifteenDigits(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return std::atoi(std::strchr(buffer, 'e') + 1);
}

// Whether a value read back from a written text is the written value to fifteen significant
// digits: they differ by at most one unit in the fifteenth digit (rounding to nearest gives
// half a unit; the largest doubles are written rounded down, which may cost nearly a whole one).
inline bool agreesToFifteenDigits(double written, double readBack) {
    if (written == 0.0) {
        return readBack == 0.0;
    }
    const long double unit = std::pow(10.0L, decimalExponentAtFifteenDigits(written) - 14);
    return std::fabs(static_cast<long double>(readBack) - static_cast<long double>(written)) <=
           unit;
}

} // namespace varnoke::oracle

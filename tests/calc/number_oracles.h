#pragma once

// Readings of number texts written independently of calc/: they take the text apart their own
// way and leave the decimal-to-binary rounding to the C library, so that a fault in the core's
// scanner or rounding shows as a disagreement. Used by the property tests and the fuzzers.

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

inline std::string regexEscaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (std::string_view(R"(\^$.|?*+()[]{}-)").find(c) != std::string_view::npos) {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

// The strict whole-text reading under a locale's separators, as one regular expression: blanks
// and tabs around, a sign, integer digits whose group separators each precede exactly three
// digits, a decimal separator with its fraction, an exponent. The value must be finite.
// std::regex recurses once per character, so keep the texts short (a few hundred bytes).
class LocaleNumberReader {
public:
    LocaleNumberReader(std::string_view decimalSeparator, std::string_view groupSeparator)
        : m_pattern(R"([ \t]*([+-]?)((?:[0-9]+(?:)" + regexEscaped(groupSeparator) +
                    R"([0-9]{3})*)?)(?:)" + regexEscaped(decimalSeparator) +
                    R"(([0-9]*))?(?:[eE]([+-]?[0-9]+))?[ \t]*)")
        , m_groupSeparator(groupSeparator) {}

    std::optional<double> read(std::string_view text) const {
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_match(text.begin(), text.end(), match, m_pattern)) {
            return std::nullopt;
        }
        std::string integer = match[2].str();
        const std::string fraction = match[3].str();
        if (integer.empty() && fraction.empty()) {
            return std::nullopt;
        }
        for (std::size_t at = integer.find(m_groupSeparator); at != std::string::npos;
             at = integer.find(m_groupSeparator, at)) {
            integer.erase(at, m_groupSeparator.size());
        }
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
    std::regex m_pattern;
    std::string m_groupSeparator;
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

#pragma once

#include "conversions.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnoke {

constexpr bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool isAscii(std::string_view text);

// A byte that continues a UTF-8 sequence, 10xxxxxx.
constexpr bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// ASCII digits only: the other digits people type are folded to these first.
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One well-formed UTF-8 sequence: the code point it encodes and how many bytes it takes.
struct DecodedCodePoint {
    char32_t value;
    std::size_t length;
};

// The code point at the start of a text, when a well-formed UTF-8 sequence stands there (an
// ASCII byte is one). Overlong forms, surrogates and values past U+10FFFF are not well formed:
// "\xC0\xB0" is no digit zero.
std::optional<DecodedCodePoint> decodeUtf8(std::string_view text);

// The text with every alternative spelling of an ASCII character that a number may hold
// replaced by that character: full-width digits, signs, "．", "，", "Ｅ"/"ｅ", the ideographic
// space as a blank, "。" where the decimal separator is ".", and the locale's native digits.
// Everything else, the locale's own separators and malformed bytes included, is kept as it is.
std::string foldedToAscii(std::string_view text, const NumberConventions& conventions);

} // namespace varnoke

#pragma once

// How a field from outside is written in CSV and in JSON, by the designs' writers and the
// analysis's alike: RFC 4180 quoting, and JSON strings that always parse.

#include "tables/byte_scan.h"

#include "calc/unicode_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace varnoke::tables {

// What needs quotes beside the delimiter: tabs and semicolons too, so that the output is read
// back with commas between fields.
inline bool needsQuotesBesideCommas(std::string_view text) {
    return holdsAnyByteOf<false, '"', '\n', '\r', '\t', ';'>(text);
}

inline bool needsQuotes(std::string_view field, char delimiter) {
    if (delimiter != ',') {
        return std::any_of(field.begin(), field.end(), [delimiter](char c) {
            return c == delimiter || c == '"' || c == '\n' || c == '\r';
        });
    }
    return holdsAnyByteOf<false, ',', '"', '\n', '\r', '\t', ';'>(field);
}

// The most bytes a field takes in CSV: every quote doubled, two around it, a comma after it.
inline std::size_t mostCsvBytes(std::string_view field) {
    return 2 * field.size() + 3;
}

// A CSV field, in quotes with its quotes doubled where it needs them. Out has
// append(std::string_view) and append(char), as LineBuffer and StringOut do.
template <typename Out> void appendCsvField(Out& out, std::string_view field, char delimiter) {
    if (field.empty()) {
        return;
    }
    if (!needsQuotes(field, delimiter)) {
        out.append(field);
        return;
    }
    out.append('"');
    for (char c : field) {
        if (c == '"') {
            out.append('"');
        }
        out.append(c);
    }
    out.append('"');
}

// Whether a text stands in a JSON string as it is: ASCII from the blank up but the quote and
// the backslash.
inline bool isPlainJsonText(std::string_view text) {
    return !holdsAnyByteOf<true, '"', '\\'>(text);
}

inline bool isPlainJsonByte(char c) {
    return !detail::kByteTable<true, '"', '\\'>[static_cast<unsigned char>(c)];
}

// The most bytes a text takes as a JSON string: each byte as \u00XX, and the quotes.
inline std::size_t mostJsonBytes(std::string_view text) {
    return 6 * text.size() + 2;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD, so that every line parses. Out is a
// LineBuffer or a StringOut.
template <typename Out> void appendJsonString(Out& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    for (std::size_t pos = 0; pos < text.size();) {
        // Plain ASCII, the whole text for every number, goes in one piece.
        std::size_t plainEnd = pos;
        while (plainEnd < text.size() && isPlainJsonByte(text[plainEnd])) {
            ++plainEnd;
        }
        out.append(text.substr(pos, plainEnd - pos));
        pos = plainEnd;
        if (pos == text.size()) {
            break;
        }
        const char c = text[pos];
        const std::optional<DecodedCodePoint> codePoint = decodeUtf8(text.substr(pos));
        if (!codePoint) {
            out.append("\\ufffd");
            ++pos;
            continue;
        }
        const std::size_t length = codePoint->length;
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out.append("\\u00");
            out.append(kHex[(c >> 4) & 0xF]);
            out.append(kHex[c & 0xF]);
        } else {
            out.append(text.substr(pos, length));
        }
        pos += length;
    }
    out.append('"');
}

} // namespace varnoke::tables

#pragma once

#include "i18n/messages.h"

#include "tables/byte_scan.h"
#include "tables/io.h"

#include "calc/unicode_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnoke::tables {

// The most bytes appendVisible writes for a text of size bytes: a byte that is no UTF-8 takes
// four, \xNN, and every escaped character takes less than that for each of its bytes.
constexpr std::size_t mostVisibleBytes(std::size_t size) {
    return 4 * size;
}

// Whether a character, written as it is, could drive a terminal or reorder what a line seems
// to say: the C0 controls, DEL, the C1 controls (U+0080 to U+009F, CSI among them) and the
// bidirectional embeddings, overrides and isolates.
constexpr bool isTerminalControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Appends text from outside for a terminal: every control character as a visible escape, the
// way less and git show them (\x1b for ESC, \u202e for a right-to-left override), each byte that
// is no UTF-8 as \xNN, and everything else as it is. A tab stays a tab with keepTabs. Out has
// append(std::string_view) and append(char), as LineBuffer and StringOut do.
template <typename Out> void appendVisible(Out& out, std::string_view text, bool keepTabs) {
    // Plain ASCII, the whole text almost always, goes in one piece.
    if (!holdsAnyByteOf<true, '\x7F'>(text)) {
        out.append(text);
        return;
    }
    constexpr char kHex[] = "0123456789abcdef";
    const auto escapeByte = [&](unsigned char byte) {
        const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        out.append(std::string_view(escaped, sizeof escaped));
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == '\t' && keepTabs) {
            out.append('\t');
            ++pos;
            continue;
        }
        const std::optional<DecodedCodePoint> decoded = decodeUtf8(text.substr(pos));
        if (!decoded) {
            escapeByte(byte);
            ++pos;
            continue;
        }
        const char32_t c = decoded->value;
        if (c < 0x80 && isTerminalControl(c)) {
            escapeByte(byte);
        } else if (isTerminalControl(c)) {
            const char escaped[] = {'\\',
                                    'u',
                                    kHex[(c >> 12) & 0xF],
                                    kHex[(c >> 8) & 0xF],
                                    kHex[(c >> 4) & 0xF],
                                    kHex[c & 0xF]};
            out.append(std::string_view(escaped, sizeof escaped));
        } else {
            out.append(text.substr(pos, decoded->length));
        }
        pos += decoded->length;
    }
}

// Collects text in a std::string through the two appends the writers use.
struct StringOut {
    std::string text;
    void append(std::string_view bytes) { text.append(bytes); }
    void append(char c) { text.push_back(c); }
};

// A text from the user, shown in a message: in quotes, and cut after its first sixty bytes at
// the start of a character.
std::string shownQuoted(std::string_view text);

// Writes one message on standard error: the program's name, the message with every control
// character escaped (tabs too, as a message is one line), and the line end. Every message goes
// through here, so that no file name, field or option from outside reaches the terminal as it is.
void writeMessage(BufferedSink& err, std::string_view program, const Message& message);

} // namespace varnoke::tables

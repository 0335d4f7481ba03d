#pragma once

#include "tables/io.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace varnoke::tables {

// How the bytes of an input file are read; Auto tells UTF-8, UTF-16 and GB18030 apart.
enum class InputEncoding { Auto, Utf8, Gb18030, Utf16 };

// Converts GB18030 to UTF-8 a piece at a time, with the system's converter (iconv, or the
// Windows conversion API).
class Gb18030Decoder {
public:
    struct Progress {
        std::size_t used = 0; // bytes of complete characters converted
        bool invalid = false; // stopped before a sequence that is no GB18030 character
    };
    virtual ~Gb18030Decoder() = default;
    // Appends the UTF-8 of the characters at the start of bytes to out. A character cut off at
    // the end of bytes is left for the next call.
    virtual Progress decode(std::string_view bytes, std::string& out) = 0;
};

// Throws IoError when the system has no GB18030 converter.
std::unique_ptr<Gb18030Decoder> makeGb18030Decoder();

// Appends the UTF-8 of a code point.
void appendUtf8(std::string& out, char32_t c);

// The bytes of a file as UTF-8, whatever it was written in: UTF-8 with or without a byte-order
// mark, UTF-16 with one (or in the encoding given). In Auto, a file that is not UTF-8 is read as
// GB18030, and the note says so once. A sequence that is invalid in the encoding is an IoError
// naming the row (line) and column (character) where it stands; nothing is ever replaced.
class DecodingSource final : public ByteSource {
public:
    DecodingSource(ByteSource& raw, InputEncoding encoding, std::string name,
                   std::function<void(const Message&)> note);
    ~DecodingSource() override;

    std::size_t read(char* buffer, std::size_t size) override;

    // Whether output for spreadsheets should start with a byte-order mark because the input
    // had one or was GB18030 or UTF-16, as Excel writes them; known once something was read.
    bool hadByteOrderMarkOrLegacyEncoding() const;

private:
    void start();
    bool fillRaw();
    void decodeSome();
    void decodeUndecided();
    void decodeUtf8();
    void decodeUtf16();
    void decodeGb18030();
    void useGb18030();
    void appendDecoded(std::string_view text);
    void passThrough(std::size_t length);
    void trackPlace(std::string_view text);
    [[noreturn]] void invalid(std::string_view encodingName, std::string_view bytes) const;
    std::string_view pendingRaw() const;
    void consumeRaw(std::size_t count);

    ByteSource& m_raw;
    InputEncoding m_encoding;
    std::string m_name;
    std::function<void(const Message&)> m_note;
    std::unique_ptr<Gb18030Decoder> m_gb18030;
    bool m_started = false;
    bool m_rawDone = false;
    bool m_byteOrderMark = false;
    bool m_bigEndian = false;
    std::string m_rawBuffer;
    std::size_t m_rawPos = 0;
    // Bytes from m_rawPos on that are UTF-8 already and are handed out as they stand.
    std::size_t m_passThrough = 0;
    std::string m_decoded;
    std::size_t m_decodedPos = 0;
    std::int64_t m_line = 1;
    std::int64_t m_column = 0; // characters decoded on the current line
};

} // namespace varnoke::tables

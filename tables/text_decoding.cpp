/*
 * Turns the raw bytes of another source into UTF-8, pulled through read(). The first read()
 * settles a byte-order mark; after that, whenever nothing is waiting, read() tops up the raw
 * buffer and decodes one stretch in the current encoding. A decoding step either marks bytes at
 * the front of the raw buffer to go out uncopied or fills a second buffer with converted text, and
 * read() empties that before it decodes again. Characters cut off by the end of a chunk stay in
 * the raw buffer until more bytes arrive. Row and column advance as text is decoded, so that an
 * error can name its place.
 */
#include "tables/text_decoding.h"

#include "calc/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace varnoke::tables {
namespace {

constexpr std::size_t kChunkSize = 1 << 16;
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr std::string_view kGb18030Mark = "\x84\x31\x95\x33";

// Whether the bytes could begin a UTF-8 sequence that more bytes would complete.
bool mayBeCutOffUtf8(std::string_view tail) {
    const auto lead = static_cast<unsigned char>(tail[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    return lead <= 0xF4 && tail.size() < length &&
           std::all_of(tail.begin() + 1, tail.end(), isContinuationByte);
}

// The length of the ASCII at the start of bytes, eight bytes at a time while they last.
std::size_t asciiLength(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t pos = 0;
    // Only whether some byte has its high bit set matters, so the machine's byte order does not.
    // The loop below then finds the exact byte, and also covers the last seven or fewer.
    for (; pos + 8 <= bytes.size(); pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (pos < bytes.size() && isAscii(bytes[pos])) {
        ++pos;
    }
    return pos;
}

// The length of the well-formed UTF-8 at the start of bytes.
std::size_t wellFormedUtf8Length(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        pos += asciiLength(bytes.substr(pos));
        if (pos == bytes.size()) {
            break;
        }
        const std::optional<DecodedCodePoint> decoded = decodeUtf8(bytes.substr(pos));
        if (!decoded) {
            break;
        }
        pos += decoded->length;
    }
    return pos;
}

std::string hexBytes(std::string_view bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Four bytes are the longest character in any of the encodings read here; the caller may pass
    // all that is left of the buffer.
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += i == 0 ? "" : " ";
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

} // namespace

// Does not check c: it must be no surrogate and at most 0x10FFFF. For example, 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Reads nothing yet. Only a reference to raw is kept, so raw must outlive this object.
DecodingSource::DecodingSource(ByteSource& raw, InputEncoding encoding, std::string name,
                               std::function<void(const Message&)> note)
    : m_raw(raw)
    , m_encoding(encoding)
    , m_name(std::move(name))
    , m_note(std::move(note)) {}

DecodingSource::~DecodingSource() = default;

// In Auto, m_encoding becomes Gb18030 only when decoding reaches the first byte that is not ASCII,
// so after a long ASCII start the answer can still turn from false to true.
bool DecodingSource::hadByteOrderMarkOrLegacyEncoding() const {
    return m_byteOrderMark || m_encoding == InputEncoding::Gb18030 ||
           m_encoding == InputEncoding::Utf16;
}

std::string_view DecodingSource::pendingRaw() const {
    return std::string_view(m_rawBuffer).substr(m_rawPos);
}

void DecodingSource::consumeRaw(std::size_t count) {
    m_rawPos += count;
}

// Reads another chunk behind what is not decoded yet; false at the end of the input.
bool DecodingSource::fillRaw() {
    if (m_rawDone) {
        return false;
    }
    // Dropping the consumed bytes first keeps the buffer from growing with the file. It also moves
    // the rest, so views taken from pendingRaw() before this call are no longer valid.
    m_rawBuffer.erase(0, m_rawPos);
    m_rawPos = 0;
    const std::size_t kept = m_rawBuffer.size();
    m_rawBuffer.resize(kept + kChunkSize);
    const std::size_t got = m_raw.read(m_rawBuffer.data() + kept, kChunkSize);
    m_rawBuffer.resize(kept + got);
    m_rawDone = got == 0;
    return got != 0;
}

// The byte-order mark, when there is one, decides; the encoding given decides otherwise.
void DecodingSource::start() {
    m_started = true;
    // A source may deliver fewer bytes than asked for, so this repeats until the longest mark
    // would fit or the input ends.
    while (m_rawBuffer.size() < kGb18030Mark.size() && fillRaw()) {
    }
    const std::string_view head = m_rawBuffer;
    const auto skipMark = [&](std::string_view mark) {
        if (!head.starts_with(mark)) {
            return false;
        }
        consumeRaw(mark.size());
        m_byteOrderMark = true;
        return true;
    };
    switch (m_encoding) {
    case InputEncoding::Auto:
        if (skipMark(kUtf16LittleMark) || skipMark(kUtf16BigMark)) {
            // The mark can still be tested after it was skipped, because consumeRaw() moves only
            // m_rawPos and head views the whole buffer.
            m_bigEndian = head.starts_with(kUtf16BigMark);
            m_encoding = InputEncoding::Utf16;
        } else if (skipMark(kUtf8ByteOrderMark)) {
            m_encoding = InputEncoding::Utf8;
        }
        return;
    case InputEncoding::Utf8:
        skipMark(kUtf8ByteOrderMark);
        return;
    case InputEncoding::Utf16:
        // Without a mark, little-endian, as Windows writes it.
        m_bigEndian = skipMark(kUtf16BigMark);
        if (!m_bigEndian) {
            skipMark(kUtf16LittleMark);
        }
        return;
    case InputEncoding::Gb18030:
        skipMark(kGb18030Mark);
        useGb18030();
        return;
    }
}

void DecodingSource::useGb18030() {
    m_encoding = InputEncoding::Gb18030;
    // Made only when needed, so input in other encodings does not depend on the system having a
    // converter.
    if (!m_gb18030) {
        m_gb18030 = makeGb18030Decoder();
    }
}

std::size_t DecodingSource::read(char* buffer, std::size_t size) {
    if (!m_started) {
        start();
    }
    // One round may yield no text, when it only settles the encoding or finds just part of a
    // character, hence the loop.
    while (m_decodedPos == m_decoded.size() && m_passThrough == 0) {
        m_decoded.clear();
        m_decodedPos = 0;
        // Refilling only below one chunk keeps the buffer under two chunks.
        if (pendingRaw().size() < kChunkSize) {
            fillRaw();
        }
        if (pendingRaw().empty() && m_rawDone) {
            return 0;
        }
        decodeSome();
    }
    if (m_passThrough > 0) {
        const std::size_t count = std::min(size, m_passThrough);
        std::memcpy(buffer, pendingRaw().data(), count);
        consumeRaw(count);
        m_passThrough -= count;
        return count;
    }
    const std::size_t count = std::min(size, m_decoded.size() - m_decodedPos);
    std::memcpy(buffer, m_decoded.data() + m_decodedPos, count);
    m_decodedPos += count;
    return count;
}

void DecodingSource::decodeSome() {
    switch (m_encoding) {
    case InputEncoding::Auto:
        decodeUndecided();
        return;
    case InputEncoding::Utf8:
        decodeUtf8();
        return;
    case InputEncoding::Utf16:
        decodeUtf16();
        return;
    case InputEncoding::Gb18030:
        decodeGb18030();
        return;
    }
}

// ASCII is the same in UTF-8 and GB18030: the first other byte decides, by whether what
// follows it in the chunk is UTF-8.
void DecodingSource::decodeUndecided() {
    const std::string_view raw = pendingRaw();
    const std::size_t ascii = asciiLength(raw);
    // The ASCII goes out first, so that the decision below starts at the first byte that is not
    // ASCII.
    if (ascii > 0) {
        passThrough(ascii);
        return;
    }
    // Decide on a whole chunk, not on a few bytes that happen to arrive first.
    while (pendingRaw().size() < kChunkSize && fillRaw()) {
    }
    // Taken anew, since fillRaw() may have invalidated raw.
    const std::string_view rest = pendingRaw();
    const std::size_t utf8 = wellFormedUtf8Length(rest);
    // A chunk ending in E4 BD still counts as UTF-8 while more input may follow; at the end of the
    // input the same two bytes make it GB18030. The choice is final: bad UTF-8 in a later chunk is
    // an error. Nothing is decoded here, so read() comes round again with the new encoding.
    if (utf8 == rest.size() || (!m_rawDone && mayBeCutOffUtf8(rest.substr(utf8)))) {
        m_encoding = InputEncoding::Utf8;
        return;
    }
    useGb18030();
    if (m_note) {
        m_note(tr("%1 is not UTF-8; it is read as GB18030", {m_name}));
    }
}

void DecodingSource::decodeUtf8() {
    const std::string_view raw = pendingRaw();
    const std::size_t length = wellFormedUtf8Length(raw);
    // Must come before invalid(), which reports the place that passThrough() has advanced past the
    // good text.
    passThrough(length);
    const std::string_view rest = raw.substr(length);
    if (!rest.empty() && (m_rawDone || !mayBeCutOffUtf8(rest))) {
        invalid("UTF-8", rest);
    }
}

void DecodingSource::decodeUtf16() {
    const std::string_view raw = pendingRaw();
    std::string text;
    // A two-byte unit becomes at most three bytes of UTF-8, and a four-byte pair becomes four.
    text.reserve(raw.size() * 3 / 2);
    const auto unitAt = [&](std::size_t pos) {
        const auto first = static_cast<unsigned char>(raw[pos]);
        const auto second = static_cast<unsigned char>(raw[pos + 1]);
        return static_cast<char32_t>(m_bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::size_t pos = 0;
    for (; pos + 1 < raw.size(); pos += 2) {
        const char32_t unit = unitAt(pos);
        // A low surrogate with no high one before it is invalid; stopping here leaves it at the
        // front of rest.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            break;
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            appendUtf8(text, unit);
            continue;
        }
        if (pos + 3 >= raw.size()) {
            break;
        }
        const char32_t low = unitAt(pos + 2);
        if (low < 0xDC00 || low > 0xDFFF) {
            break;
        }
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of 2 skips the low
        // half.
        appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        pos += 2;
    }
    appendDecoded(text);
    consumeRaw(pos);
    const std::string_view rest = raw.substr(pos);
    // One odd byte, or a high surrogate without its whole partner, may be completed by the next
    // chunk. The size test comes first because unitAt() needs two bytes.
    const bool cutOff =
        rest.size() < 2 || (rest.size() < 4 && unitAt(pos) >= 0xD800 && unitAt(pos) <= 0xDBFF);
    if (!rest.empty() && (m_rawDone || !cutOff)) {
        invalid("UTF-16", rest);
    }
}

void DecodingSource::decodeGb18030() {
    const std::string_view raw = pendingRaw();
    std::string text;
    const Gb18030Decoder::Progress progress = m_gb18030->decode(raw, text);
    appendDecoded(text);
    consumeRaw(progress.used);
    const std::string_view rest = raw.substr(progress.used);
    // Leftover bytes are normal between chunks, but at the end of the input they are a character
    // that was never finished.
    if (progress.invalid || (!rest.empty() && m_rawDone)) {
        invalid("GB18030", rest);
    }
}

void DecodingSource::appendDecoded(std::string_view text) {
    m_decoded.append(text);
    trackPlace(text);
}

// UTF-8 that is read as it stands in the raw buffer, with no copy of its own.
void DecodingSource::passThrough(std::size_t length) {
    trackPlace(pendingRaw().substr(0, length));
    m_passThrough = length;
}

// Keeps the place of the next character, for messages.
void DecodingSource::trackPlace(std::string_view text) {
    const std::size_t lastLineFeed = text.rfind('\n');
    std::string_view lastLine = text;
    if (lastLineFeed != std::string_view::npos) {
        m_line += std::count(text.begin(), text.end(), '\n');
        m_column = 0;
        lastLine = text.substr(lastLineFeed + 1);
    }
    m_column += std::count_if(lastLine.begin(), lastLine.end(),
                              [](char c) { return !isContinuationByte(c); });
}

void DecodingSource::invalid(std::string_view encodingName, std::string_view bytes) const {
    throw IoError(tr("%1: row %2, column %3: the bytes %4 are no %5 text (give --encoding to "
                     "read the file in another one)",
                     {m_name, std::to_string(m_line), std::to_string(m_column + 1), hexBytes(bytes),
                      encodingName}));
}

} // namespace varnoke::tables

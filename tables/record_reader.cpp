#include "tables/record_reader.h"

#include "tables/blanks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNOKE_HAS_SSE2 1
#endif

namespace varnoke::tables {
namespace {

constexpr std::size_t kChunkSize = 1 << 16;

bool isBlankRecord(const Record& record) {
    return record.problem.empty() && record.fields.size() == 1 && isBlank(record.fields[0]);
}

// A tab makes the file TSV; otherwise the more frequent of comma and semicolon (the list
// separator of spreadsheets in locales that write numbers with a decimal comma). Only what
// stands outside quotes counts.
char delimiterOf(std::string_view headerLine) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\t') {
            return '\t';
        } else {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
        }
    }
    return semicolons > commas ? ';' : ',';
}

} // namespace

RecordReader::RecordReader(ByteSource& source, std::size_t maxRecordBytes)
    : m_source(source)
    , m_maxRecordBytes(maxRecordBytes)
    , m_buffer(kChunkSize) {}

bool RecordReader::fill() {
    if (m_sourceDone) {
        return false;
    }
    // Keep what is not read yet; delimiter() may look ahead before the first record is read.
    std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_pos),
              m_buffer.begin() + static_cast<std::ptrdiff_t>(m_size), m_buffer.begin());
    m_size -= m_pos;
    m_pos = 0;
    if (m_size == m_buffer.size()) {
        m_buffer.resize(m_buffer.size() * 2);
    }
    const std::size_t got = m_source.read(m_buffer.data() + m_size, m_buffer.size() - m_size);
    m_sourceDone = got == 0;
    m_size += got;
    return got > 0;
}

bool RecordReader::atEnd() {
    return m_pos >= m_size && !fill();
}

void RecordReader::skipByteOrderMark() {
    m_started = true;
    while (m_size - m_pos < kUtf8ByteOrderMark.size() && fill()) {
    }
    if (std::string_view(m_buffer.data() + m_pos, m_size - m_pos).starts_with(kUtf8ByteOrderMark)) {
        m_pos += kUtf8ByteOrderMark.size();
    }
}

char RecordReader::delimiter() {
    if (!m_started) {
        skipByteOrderMark();
    }
    if (m_delimiter != 0) {
        return m_delimiter;
    }
    // Looks at most one chunk ahead, so that a header without a line break costs no more.
    for (;;) {
        const std::string_view ahead(m_buffer.data() + m_pos, m_size - m_pos);
        const std::size_t content = ahead.find_first_not_of(" \t\r\n");
        const std::size_t lineEnd =
            content == std::string_view::npos ? content : ahead.find('\n', content);
        if (lineEnd != std::string_view::npos || ahead.size() >= kChunkSize || !fill()) {
            // The whole line the header stands on, blanks and tabs before it included.
            const std::size_t lineStart =
                content == std::string_view::npos ? ahead.size() : ahead.rfind('\n', content) + 1;
            m_delimiter = delimiterOf(ahead.substr(lineStart, lineEnd - lineStart));
            return m_delimiter;
        }
    }
}

void RecordReader::endField(Record& record) {
    record.fieldEnds.push_back(record.storage.size());
}

void RecordReader::skipRestOfLine() {
    while (!atEnd()) {
        const char c = m_buffer[m_pos++];
        if (c == '\n') {
            ++m_line;
            return;
        }
    }
}

// A whole line already in the buffer that holds no quote is a record of unquoted fields: split
// at each delimiter, with the CR of a CRLF dropped, and read where they stand in the buffer.
// Anything else, a line that goes past the buffer or one longer than a record may be, is left
// to the state machine.
bool RecordReader::readUnquotedLine(Record& record, char separator) {
    const char* begin = m_buffer.data() + m_pos;
    const char* lineEnd = splitUnquotedLine(record, separator);
    if (lineEnd == nullptr) {
        record.fields.clear();
        return false;
    }
    m_pos += static_cast<std::size_t>(lineEnd - begin) + 1;
    ++m_line;
    // The last field runs to the line end, less the CR of a CRLF.
    const char* end = lineEnd;
    if (end != begin && end[-1] == '\r') {
        --end;
    }
    const char* last = record.fields.empty()
                           ? begin
                           : record.fields.back().data() + record.fields.back().size() + 1;
    record.fields.emplace_back(last, static_cast<std::size_t>(end - last));
    return true;
}

#ifdef VARNOKE_HAS_SSE2

// One pass, sixteen bytes at a time, that finds the line end, any quote and every delimiter
// before it; adds every field but the last and returns the line end, or null.
const char* RecordReader::splitUnquotedLine(Record& record, char separator) const {
    const char* begin = m_buffer.data() + m_pos;
    const char* limit = m_buffer.data() + m_pos + std::min(m_size - m_pos, m_maxRecordBytes + 1);
    const char* field = begin;
    const auto addFieldsBefore = [&](const char* block, unsigned delimiters) {
        while (delimiters != 0) {
            const char* delimiter = block + std::countr_zero(delimiters);
            record.fields.emplace_back(field, static_cast<std::size_t>(delimiter - field));
            field = delimiter + 1;
            delimiters &= delimiters - 1;
        }
    };
    const char* at = begin;
    for (; at + 16 <= limit; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto lineFeeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
        const unsigned before = lineFeeds == 0 ? 0xFFFF : (lineFeeds & (0 - lineFeeds)) - 1;
        const auto quotes =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('"'))));
        if ((quotes & before) != 0) {
            return nullptr;
        }
        const auto delimiters = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(separator))));
        addFieldsBefore(at, delimiters & before);
        if (lineFeeds != 0) {
            return at + std::countr_zero(lineFeeds);
        }
    }
    for (; at < limit; ++at) {
        if (*at == '\n') {
            return at;
        }
        if (*at == '"') {
            return nullptr;
        }
        if (*at == separator) {
            record.fields.emplace_back(field, static_cast<std::size_t>(at - field));
            field = at + 1;
        }
    }
    return nullptr;
}

#else

// With memchr: the line end, a quote before it, then each delimiter.
const char* RecordReader::splitUnquotedLine(Record& record, char separator) const {
    const char* begin = m_buffer.data() + m_pos;
    const std::size_t available = m_size - m_pos;
    const auto* lineEnd = static_cast<const char*>(std::memchr(begin, '\n', available));
    if (lineEnd == nullptr || static_cast<std::size_t>(lineEnd - begin) > m_maxRecordBytes ||
        std::memchr(begin, '"', static_cast<std::size_t>(lineEnd - begin)) != nullptr) {
        return nullptr;
    }
    for (const char* field = begin;;) {
        const auto remaining = static_cast<std::size_t>(lineEnd - field);
        const auto* delimiter = static_cast<const char*>(std::memchr(field, separator, remaining));
        if (delimiter == nullptr) {
            return lineEnd;
        }
        record.fields.emplace_back(field, static_cast<std::size_t>(delimiter - field));
        field = delimiter + 1;
    }
}

#endif

// One pass of the RFC 4180 state machine over the buffered bytes. A quote opens a quoted field
// only at the start of a field; elsewhere it is kept as it stands.
bool RecordReader::readRecord(Record& record) {
    const char separator = delimiter();
    record.storage.clear();
    record.fieldEnds.clear();
    record.fields.clear();
    record.problem.clear();
    record.shownProblem.reset();
    record.line = m_line;
    if (atEnd()) {
        return false;
    }
    if (readUnquotedLine(record, separator)) {
        return true;
    }
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    State state = State::FieldStart;
    // Only a CR outside quotes belongs to a CRLF line end.
    bool lastWasUnquotedCr = false;
    while (!atEnd()) {
        const char c = m_buffer[m_pos++];
        if (c == '\n') {
            ++m_line;
        }
        if (record.storage.size() > m_maxRecordBytes) {
            constexpr MessageId kTooLong =
                N_("longer than %1 bytes (an unclosed quote?); skipped to the next line");
            const std::string most = std::to_string(m_maxRecordBytes);
            record.problem = untranslated(kTooLong, {most});
            record.shownProblem = tr(kTooLong, {most});
            if (c != '\n') {
                skipRestOfLine();
            }
            return true;
        }
        switch (state) {
        case State::Quoted:
            if (c == '"') {
                state = State::QuoteInQuoted;
            } else {
                record.storage.push_back(c);
                lastWasUnquotedCr = false;
            }
            continue;
        case State::QuoteInQuoted:
            if (c == '"') {
                record.storage.push_back('"');
                lastWasUnquotedCr = false;
                state = State::Quoted;
                continue;
            }
            state = State::Unquoted;
            if (c == '\r') {
                continue; // the CR of a CRLF after a closing quote
            }
            break;
        case State::FieldStart:
            if (c == '"') {
                state = State::Quoted;
                continue;
            }
            break;
        case State::Unquoted:
            break;
        }
        if (c == separator) {
            endField(record);
            lastWasUnquotedCr = false;
            state = State::FieldStart;
        } else if (c == '\n') {
            if (lastWasUnquotedCr) {
                record.storage.pop_back();
            }
            endField(record);
            return true;
        } else {
            record.storage.push_back(c);
            lastWasUnquotedCr = c == '\r';
            state = State::Unquoted;
        }
    }
    if (lastWasUnquotedCr) {
        record.storage.pop_back();
    }
    if (state == State::Quoted) {
        constexpr MessageId kOpenQuote =
            N_("a quoted field is not closed before the end of the input");
        record.problem = untranslated(kOpenQuote);
        record.shownProblem = tr(kOpenQuote);
    }
    endField(record);
    return true;
}

bool RecordReader::next(Record& record) {
    for (;;) {
        if (!readRecord(record)) {
            return false;
        }
        // The state machine's fields, in the record's own storage.
        std::size_t start = 0;
        for (const std::size_t end : record.fieldEnds) {
            record.fields.emplace_back(record.storage.data() + start, end - start);
            start = end;
        }
        if (!isBlankRecord(record)) {
            return true;
        }
    }
}

} // namespace varnoke::tables

#pragma once

#include "tables/io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::tables {

// One record of a CSV or TSV file. The fields point into the record's own storage or into the
// reader's buffer, and stay valid until the reader reads the next record.
struct Record {
    std::vector<std::string_view> fields;
    // The line of the input the record starts on, counting from 1.
    std::int64_t line = 0;
    // Empty, or why the record could not be read whole (its fields are then incomplete): in
    // English for the data, and in the user's language for standard error.
    std::string problem;
    std::optional<Message> shownProblem;

    std::string storage;
    std::vector<std::size_t> fieldEnds;
};

// Reads records one at a time from a stream, as RFC 4180 describes them: fields separated by a
// delimiter, quoted fields that may hold the delimiter, quotes ("") and line breaks, records
// ending in LF or CRLF. Also skips a UTF-8 byte-order mark at the start and blank lines.
// Memory stays bounded: a record longer than maxRecordBytes is reported and skipped up to the
// next line break.
class RecordReader {
public:
    static constexpr std::size_t kDefaultMaxRecordBytes = 1 << 20;

    explicit RecordReader(ByteSource& source, std::size_t maxRecordBytes = kDefaultMaxRecordBytes);

    // The delimiter, decided by the first line that is not blank: a tab if it holds one,
    // otherwise the more frequent of comma and semicolon, a comma on a tie.
    char delimiter();

    // Reads the next record that is not blank; false at the end of the input.
    bool next(Record& record);

private:
    bool fill();
    bool atEnd();
    void skipByteOrderMark();
    void skipRestOfLine();
    void endField(Record& record);
    bool readUnquotedLine(Record& record, char separator);
    const char* splitUnquotedLine(Record& record, char separator) const;
    bool readRecord(Record& record);

    ByteSource& m_source;
    std::size_t m_maxRecordBytes;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_size = 0;
    bool m_sourceDone = false;
    bool m_started = false;
    char m_delimiter = 0;
    std::int64_t m_line = 1;
};

} // namespace varnoke::tables

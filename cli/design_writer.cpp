#include "cli/design_writer.h"

#include "calc/calculate_command.h"
#include "calc/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNOKE_HAS_SSE2 1
#endif

namespace varnoke::cli {
namespace {

using Kind = DesignOutcome::Kind;

int resultsDone(const DesignOutcome& outcome) {
    return outcome.kind == Kind::Complete || outcome.kind == Kind::Stopped
               ? outcome.design.resultsDone
               : 0;
}

constexpr std::size_t kMostNumberBytes = 24;

// The decimal digits of value at out; returns how many.
std::size_t numberText(std::int64_t value, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + kMostNumberBytes, value).ptr - out);
}

// --- CSV --------------------------------------------------------------------------------------

// Tabs and semicolons too, so that the output is read back with commas between fields.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view(",\"\n\r\t;")) {
        table[c] = true;
    }
    return table;
}();

bool needsQuotes(std::string_view field, char delimiter = ',') {
    if (delimiter != ',') {
        return std::any_of(field.begin(), field.end(), [delimiter](char c) {
            return c == delimiter || c == '"' || c == '\n' || c == '\r';
        });
    }
    // A table and a plain loop: find_first_of calls memchr once per character.
    return std::any_of(field.begin(), field.end(),
                       [](char c) { return kNeedsQuotes[static_cast<unsigned char>(c)]; });
}

// Whether a word of eight bytes holds the byte c: the classic test for a zero byte in w ^ c...c.
constexpr bool holdsByte(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const std::uint64_t x = word ^ (kOnes * c);
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

// needsQuotes for text whose commas are its separators: eight bytes at a time, the rest one by
// one.
bool needsQuotesBesideCommas(std::string_view text) {
    std::size_t at = 0;
#ifdef VARNOKE_HAS_SSE2
    // Sixteen at a time first: a whole row of short fields is one or two blocks.
    const auto hits = [](__m128i block, char c) {
        return _mm_cmpeq_epi8(block, _mm_set1_epi8(c));
    };
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i any = _mm_or_si128(
            _mm_or_si128(hits(block, '"'), hits(block, '\n')),
            _mm_or_si128(_mm_or_si128(hits(block, '\r'), hits(block, '\t')), hits(block, ';')));
        if (_mm_movemask_epi8(any) != 0) {
            return true;
        }
    }
#endif
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (holdsByte(word, '"') || holdsByte(word, '\n') || holdsByte(word, '\r') ||
            holdsByte(word, '\t') || holdsByte(word, ';')) {
            return true;
        }
    }
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), [](char c) {
        return c != ',' && kNeedsQuotes[static_cast<unsigned char>(c)];
    });
}

// The cells as they stand in the input line, when they stand there one comma apart and none
// needs quotes: then the line itself is what CSV writes for them. Empty otherwise.
std::optional<std::string_view> asWrittenInTheLine(std::span<const std::string_view> cells) {
    if (cells.empty()) {
        return std::nullopt;
    }
    // Compared as addresses: a missing field has no pointer to step from.
    const auto address = [](const char* pointer) {
        return reinterpret_cast<std::uintptr_t>(pointer);
    };
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        if (cells[i].data() == nullptr ||
            address(cells[i + 1].data()) != address(cells[i].data()) + cells[i].size() + 1 ||
            cells[i].data()[cells[i].size()] != ',') {
            return std::nullopt;
        }
    }
    if (cells.back().data() == nullptr) {
        return std::nullopt;
    }
    const char* begin = cells.front().data();
    const std::string_view line(
        begin, static_cast<std::size_t>(cells.back().data() + cells.back().size() - begin));
    if (needsQuotesBesideCommas(line)) {
        return std::nullopt;
    }
    return line;
}

// What every writer holds: the run's layout and where the bytes go.
class LayoutWriter : public DesignWriter {
public:
    LayoutWriter(const OutputLayout& layout, BufferedSink& out)
        : m_layout(layout)
        , m_out(out) {}

protected:
    const OutputLayout& m_layout;
    BufferedSink& m_out;
};

// One line written straight into the sink's buffer through a pointer of its own, which stays in
// a register: every append through the sink would load its size and buffer again, as a char
// written may alias them.
class LineBuffer {
public:
    LineBuffer(BufferedSink& out, std::size_t mostBytes)
        : m_out(out)
        , m_at(out.reserve(mostBytes)) {}
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { m_out.commit(m_at); }

    void append(std::string_view text) {
        copy(text.data(), text.size(), m_at);
        m_at += text.size();
    }
    void append(char c) { *m_at++ = c; }
    void appendResult(const ResultTexts& results, std::size_t result) {
        m_at = results.copyTo(result, m_at);
    }
    // The place of the last character, to overwrite it.
    char& back() { return m_at[-1]; }

private:
    // Most texts here are labels, units and numbers of a few bytes: two fixed-size copies that
    // overlap cost less than a call of memcpy with its length.
    static void copy(const char* from, std::size_t size, char* to) {
        if (size >= 8 && size <= 16) {
            copyBlock<8>(from, to);
            copyBlock<8>(from + size - 8, to + size - 8);
        } else if (size >= 4 && size < 8) {
            copyBlock<4>(from, to);
            copyBlock<4>(from + size - 4, to + size - 4);
        } else if (size < 4) {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(to, from, size);
        }
    }
    template <std::size_t kSize> static void copyBlock(const char* from, char* to) {
        std::array<char, kSize> block;
        std::memcpy(block.data(), from, kSize);
        std::memcpy(to, block.data(), kSize);
    }

    BufferedSink& m_out;
    char* m_at;
};

// The most bytes a field takes in CSV: every quote doubled, two around it, a comma after it.
std::size_t mostCsvBytes(std::string_view field) {
    return 2 * field.size() + 3;
}

void appendCsvField(LineBuffer& out, std::string_view field, char delimiter) {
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

class CsvWriter final : public LayoutWriter {
public:
    CsvWriter(const OutputLayout& layout, BufferedSink& out)
        : LayoutWriter(layout, out)
        , m_delimiter(layout.delimiter)
        , m_quoteResults(layout.decimalSeparator.find(layout.delimiter) != std::string::npos) {}

    void writeHeader() override {
        std::vector<std::string_view> cells;
        if (m_layout.batch) {
            cells.assign(m_layout.columns.begin(), m_layout.columns.end());
        } else {
            for (std::size_t i = 0; i < kInputCount; ++i) {
                cells.push_back(inputName(i, m_layout.gainInDecibels));
            }
        }
        if (m_layout.gainInDecibels) {
            cells.push_back(kInputNames.back());
        }
        for (const ResultColumn& column : kResultColumns) {
            cells.push_back(column.name);
        }
        cells.insert(cells.end(), {"results_done", "stop", "message"});
        writeLine(cells, {});
    }

    void write(const DesignRow& row) override {
        if (m_layout.batch) {
            writeLine(row.fields, row);
        } else {
            writeLine(row.inputs, row);
        }
    }

private:
    // The given cells, then, for a design, its results and how it ended. Each cell is followed
    // by the delimiter, the last one by the line end instead.
    void writeLine(std::span<const std::string_view> cells, const DesignRow& design) {
        const DesignOutcome* outcome = design.outcome;
        std::size_t most = 1;
        for (std::string_view cell : cells) {
            most += mostCsvBytes(cell);
        }
        const std::string_view code = outcome != nullptr ? outcomeCode(*outcome) : "";
        const std::string_view message = outcome != nullptr ? outcomeMessage(design) : "";
        if (outcome != nullptr) {
            most += mostCsvBytes(outcome->gain) + mostCsvBytes(code) + mostCsvBytes(message) +
                    kHornResultCount * (2 * kFormattedNumberCapacity + 3) + kMostNumberBytes;
        }
        LineBuffer line(m_out, most);
        const std::optional<std::string_view> written =
            m_delimiter == ',' ? asWrittenInTheLine(cells) : std::nullopt;
        if (written) {
            line.append(*written);
            line.append(m_delimiter);
        } else {
            for (std::string_view cell : cells) {
                appendCsvField(line, cell, m_delimiter);
                line.append(m_delimiter);
            }
        }
        if (outcome != nullptr) {
            writeOutcome(line, *outcome, code, message);
        }
        line.back() = '\n';
    }

    void writeOutcome(LineBuffer& line, const DesignOutcome& outcome, std::string_view code,
                      std::string_view message) {
        if (m_layout.gainInDecibels) {
            appendCsvField(line, outcome.gain, m_delimiter);
            line.append(m_delimiter);
        }
        const int done = resultsDone(outcome);
        for (int i = 0; i < kHornResultCount; ++i) {
            if (i < done) {
                writeResult(line, outcome.results, static_cast<std::size_t>(i));
            }
            line.append(m_delimiter);
        }
        char number[kMostNumberBytes];
        line.append(std::string_view(number, numberText(done, number)));
        line.append(m_delimiter);
        appendCsvField(line, code, m_delimiter);
        line.append(m_delimiter);
        appendCsvField(line, message, m_delimiter);
        line.append(m_delimiter);
    }

    // Results are digits, signs, "E" and the decimal separator, which alone may need quotes.
    void writeResult(LineBuffer& line, const ResultTexts& results, std::size_t result) const {
        if (m_quoteResults) {
            appendCsvField(line, results[result], m_delimiter);
        } else {
            line.appendResult(results, result);
        }
    }

    char m_delimiter;
    bool m_quoteResults;
};

// --- JSON Lines -------------------------------------------------------------------------------

// Printable ASCII but the quote and the backslash stands in a JSON string as it is.
constexpr std::array<bool, 256> kPlainJsonBytes = [] {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0x20; byte < 0x80; ++byte) {
        table[byte] = byte != '"' && byte != '\\';
    }
    return table;
}();

bool isPlainJsonByte(char c) {
    return kPlainJsonBytes[static_cast<unsigned char>(c)];
}

// The most bytes a text takes as a JSON string: each byte as \u00XX, and the quotes.
std::size_t mostJsonBytes(std::string_view text) {
    return 6 * text.size() + 2;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD, so that every line parses. Out is a
// LineBuffer or a std::string.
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

// Collects a JSON text in a std::string, for the names written on every line.
struct JsonText {
    std::string text;
    void append(std::string_view bytes) { text.append(bytes); }
    void append(char c) { text.push_back(c); }
};

// A name as a JSON string, with the colon after it.
std::string jsonKey(std::string_view name) {
    JsonText key;
    appendJsonString(key, name);
    key.append(':');
    return key.text;
}

bool isPlainJsonText(std::string_view text) {
    std::size_t at = 0;
#ifdef VARNOKE_HAS_SSE2
    // As signed bytes, the controls and every byte of a multibyte character are below a blank.
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i any = _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(' ')),
                                         _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
        if (_mm_movemask_epi8(any) != 0) {
            return false;
        }
    }
#endif
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), isPlainJsonByte);
}

// Whether no field of a batch row needs escaping, found in one look at all of them: they stand
// in order in one stretch of the input, at most a delimiter apart, and nothing in it needs
// escaping. False where they do not stand so, which leaves each to appendJsonString.
bool fieldsArePlainJson(std::span<const std::string_view> fields) {
    if (fields.empty()) {
        return false;
    }
    // Compared as addresses: a missing field has no pointer to step from.
    const auto address = [](const char* pointer) {
        return reinterpret_cast<std::uintptr_t>(pointer);
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].data() == nullptr) {
            return false;
        }
        if (i > 0) {
            const std::uintptr_t previousEnd = address(fields[i - 1].data()) + fields[i - 1].size();
            const std::uintptr_t start = address(fields[i].data());
            if (start < previousEnd || start > previousEnd + 1) {
                return false;
            }
        }
    }
    const char* begin = fields.front().data();
    return isPlainJsonText(std::string_view(
        begin, static_cast<std::size_t>(fields.back().data() + fields.back().size() - begin)));
}

// A JSON string of a text known to need no escaping.
void appendPlainJsonString(LineBuffer& out, std::string_view text) {
    out.append('"');
    out.append(text);
    out.append('"');
}

class JsonObject {
public:
    explicit JsonObject(LineBuffer& out)
        : m_out(out) {
        m_out.append('{');
    }
    // A name of the program's own, which never needs escaping.
    void key(std::string_view name) {
        separate();
        m_out.append('"');
        m_out.append(name);
        m_out.append("\":");
    }
    // A name already written as a JSON string with its colon (jsonKey).
    void writtenKey(std::string_view key) {
        separate();
        m_out.append(key);
    }
    void string(std::string_view name, std::string_view value) {
        key(name);
        appendJsonString(m_out, value);
    }
    void number(std::string_view name, std::int64_t value) {
        key(name);
        char digits[kMostNumberBytes];
        m_out.append(std::string_view(digits, numberText(value, digits)));
    }
    void close() { m_out.append('}'); }

private:
    void separate() {
        if (!m_empty) {
            m_out.append(',');
        }
        m_empty = false;
    }

    LineBuffer& m_out;
    bool m_empty = true;
};

class JsonWriter final : public LayoutWriter {
public:
    JsonWriter(const OutputLayout& layout, BufferedSink& out)
        : LayoutWriter(layout, out)
        , m_mostNameBytes(mostNameBytes(layout))
        , m_plainResults(isPlainJsonText(layout.decimalSeparator)) {
        for (std::size_t i = 0; i < kInputCount; ++i) {
            m_inputKeys[i] = jsonKey(inputName(i, layout.gainInDecibels));
        }
        for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
            m_resultKeys[i] = jsonKey(kResultColumns[i].name);
        }
        for (const std::string& column : layout.columns) {
            m_columnKeys.push_back(jsonKey(column));
        }
    }

    void write(const DesignRow& row) override {
        const DesignOutcome& outcome = *row.outcome;
        LineBuffer line(m_out, mostBytes(row));
        JsonObject design(line);
        const bool plainFields = fieldsArePlainJson(row.fields);
        if (m_layout.batch) {
            design.number("row", row.number);
        }
        design.key("inputs");
        writeInputs(line, row, plainFields);
        if (m_layout.batch && m_layout.columns.size() > kInputCount) {
            design.key("columns");
            writeOtherColumns(line, row, plainFields);
        }
        design.key("results");
        JsonObject results(line);
        const int done = resultsDone(outcome);
        for (int i = 0; i < done; ++i) {
            const auto index = static_cast<std::size_t>(i);
            results.writtenKey(m_resultKeys[index]);
            if (m_plainResults) {
                line.append('"');
                line.appendResult(outcome.results, index);
                line.append('"');
            } else {
                appendJsonString(line, outcome.results[index]);
            }
        }
        results.close();
        design.number("results_done", done);
        if (outcome.kind != Kind::Complete) {
            design.string("stop", outcomeCode(outcome));
            if (outcome.kind == Kind::NotANumber) {
                design.string("field", inputName(outcome.invalidInput, m_layout.gainInDecibels));
            }
            design.string("message", outcomeMessage(row));
        }
        design.close();
        line.append('\n');
    }

private:
    // Every name a line may hold, and the punctuation around them.
    static std::size_t mostNameBytes(const OutputLayout& layout) {
        constexpr std::size_t kFixedNames = 256; // row, inputs, columns, results, stop, ...
        std::size_t most = kFixedNames;
        for (const std::string& column : layout.columns) {
            most += mostJsonBytes(column) + 2;
        }
        for (const ResultColumn& column : kResultColumns) {
            most += mostJsonBytes(column.name) + 2;
        }
        return most;
    }

    std::size_t mostBytes(const DesignRow& row) const {
        const DesignOutcome& outcome = *row.outcome;
        std::size_t most = m_mostNameBytes + 2 * kMostNumberBytes + mostJsonBytes(outcome.gain) +
                           mostJsonBytes(outcomeCode(outcome)) + mostJsonBytes(outcomeMessage(row));
        for (std::string_view input : row.inputs) {
            most += mostJsonBytes(input) + 8;
        }
        for (std::string_view field : row.fields) {
            most += mostJsonBytes(field);
        }
        for (int i = 0; i < resultsDone(outcome); ++i) {
            // Plain results are copied in blocks of kFormattedNumberCapacity.
            most += mostJsonBytes(outcome.results[static_cast<std::size_t>(i)]) +
                    kFormattedNumberCapacity;
        }
        return most;
    }

    // plainFields: whether the row's fields, and so its inputs, need no escaping.
    void writeInputs(LineBuffer& line, const DesignRow& row, bool plainFields) {
        JsonObject inputs(line);
        for (std::size_t i = 0; i < kInputCount; ++i) {
            inputs.writtenKey(m_inputKeys[i]);
            if (plainFields) {
                appendPlainJsonString(line, row.inputs[i]);
            } else {
                appendJsonString(line, row.inputs[i]);
            }
        }
        if (m_layout.gainInDecibels && !row.outcome->gain.empty()) {
            inputs.string(kInputNames.back(), row.outcome->gain);
        }
        inputs.close();
    }

    void writeOtherColumns(LineBuffer& line, const DesignRow& row, bool plainFields) {
        JsonObject columns(line);
        for (std::size_t i = 0; i < m_layout.columns.size() && i < row.fields.size(); ++i) {
            if (isInputColumn(i)) {
                continue;
            }
            columns.writtenKey(m_columnKeys[i]);
            if (plainFields) {
                appendPlainJsonString(line, row.fields[i]);
            } else {
                appendJsonString(line, row.fields[i]);
            }
        }
        columns.close();
    }

    bool isInputColumn(std::size_t column) const {
        for (std::size_t input : m_layout.inputColumns) {
            if (input == column) {
                return true;
            }
        }
        return false;
    }

    std::size_t m_mostNameBytes;
    // Whether the results' decimal separator, and so every result, needs no escaping.
    bool m_plainResults;
    std::array<std::string, kInputCount> m_inputKeys;
    std::array<std::string, kHornResultCount> m_resultKeys;
    std::vector<std::string> m_columnKeys;
};

// --- Text -------------------------------------------------------------------------------------

constexpr std::size_t kLabelWidth = 12; // "L_corrected" and a blank

class TextWriter final : public LayoutWriter {
public:
    using LayoutWriter::LayoutWriter;

    void write(const DesignRow& row) override {
        const DesignOutcome& outcome = *row.outcome;
        LineBuffer out(m_out, mostBytes(row));
        if (!m_layout.single) {
            if (!m_first) {
                out.append('\n');
            }
            writeHeading(out, row);
        }
        m_first = false;
        const int done = resultsDone(outcome);
        for (int i = 0; i < done; ++i) {
            const ResultColumn& column = kResultColumns[static_cast<std::size_t>(i)];
            label(out, column.name);
            out.appendResult(outcome.results, static_cast<std::size_t>(i));
            if (!column.unit.empty()) {
                out.append(' ');
                out.append(column.unit);
            }
            out.append('\n');
        }
        if (outcome.kind != Kind::Complete) {
            label(out, "stop");
            out.append(outcomeCode(outcome));
            out.append(": ");
            out.append(outcomeMessage(row));
            out.append('\n');
        }
    }

private:
    static std::size_t mostBytes(const DesignRow& row) {
        // The heading's words and numbers, and a line for each result with its label and unit.
        constexpr std::size_t kFixedBytes = 128;
        constexpr std::size_t kMostResultLine = 2 + kLabelWidth + kFormattedNumberCapacity + 8;
        const DesignOutcome& outcome = *row.outcome;
        std::size_t most = kFixedBytes + kHornResultCount * kMostResultLine + outcome.gain.size() +
                           outcomeCode(outcome).size() + outcomeMessage(row).size();
        for (std::string_view input : row.inputs) {
            most += input.size() + 10;
        }
        return most;
    }

    void writeHeading(LineBuffer& out, const DesignRow& row) {
        if (m_layout.batch) {
            out.append("row ");
            char digits[kMostNumberBytes];
            out.append(std::string_view(digits, numberText(row.number, digits)));
            out.append(": ");
        }
        for (std::size_t i = 0; i < kInputCount; ++i) {
            if (i > 0) {
                out.append(' ');
            }
            out.append(inputName(i, m_layout.gainInDecibels));
            out.append('=');
            out.append(row.inputs[i]);
        }
        if (m_layout.gainInDecibels && !row.outcome->gain.empty()) {
            out.append(" (gain=");
            out.append(row.outcome->gain);
            out.append(')');
        }
        out.append('\n');
    }

    void label(LineBuffer& out, std::string_view name) const {
        if (!m_layout.single) {
            out.append("  ");
        }
        out.append(name);
        constexpr std::string_view kBlanks = "            ";
        static_assert(kBlanks.size() == kLabelWidth);
        out.append(kBlanks.substr(name.size()));
    }

    bool m_first = true;
};

} // namespace

std::string_view inputName(std::size_t input, bool gainInDecibels) {
    return gainInDecibels && input == kInputCount - 1 ? kGainDbName : kInputNames[input];
}

std::string_view outcomeCode(const DesignOutcome& outcome) {
    switch (outcome.kind) {
    case Kind::Complete:
        return {};
    case Kind::Stopped:
        return stopCode(outcome.design.stopReason);
    case Kind::NotANumber:
        return kNotANumberCode;
    case Kind::BadRow:
        break;
    }
    return kBadRowCode;
}

std::string_view outcomeMessage(const DesignRow& row) {
    const DesignOutcome& outcome = *row.outcome;
    switch (outcome.kind) {
    case Kind::Complete:
        return {};
    case Kind::Stopped:
        return stopReasonPrompt(outcome.design.stopReason);
    case Kind::NotANumber:
        return invalidInputPrompt(static_cast<FieldId>(static_cast<int>(FieldId::Text1) +
                                                       static_cast<int>(outcome.invalidInput)));
    case Kind::BadRow:
        break;
    }
    return row.problem;
}

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, const OutputLayout& layout,
                                               BufferedSink& out) {
    switch (format) {
    case OutputFormat::Csv:
        return std::make_unique<CsvWriter>(layout, out);
    case OutputFormat::Json:
        return std::make_unique<JsonWriter>(layout, out);
    case OutputFormat::Text:
        break;
    }
    return std::make_unique<TextWriter>(layout, out);
}

} // namespace varnoke::cli

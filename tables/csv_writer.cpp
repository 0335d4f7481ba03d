// CSV: RFC 4180 quoting, and the fields passed through as they are otherwise, since the output
// is data for the next program.
#include "tables/byte_scan.h"
#include "tables/escaping.h"
#include "tables/line_buffer.h"
#include "tables/writer_parts.h"

#include <algorithm>
#include <vector>

namespace varnoke::tables {
namespace {

// The cells as they stand in the input line, when they stand there one comma apart and none
// needs quotes: then the line itself is what CSV writes for them.
std::optional<std::string_view> asWrittenInTheLine(std::span<const std::string_view> cells) {
    const std::optional<std::string_view> line = stretchOfFields(cells, ',');
    if (!line || needsQuotesBesideCommas(*line)) {
        return std::nullopt;
    }
    return line;
}

class CsvWriter final : public LayoutWriter {
public:
    CsvWriter(const OutputLayout& layout, BufferedSink& out)
        : LayoutWriter(layout, out)
        , m_delimiter(layout.output.delimiter)
        , m_quoteResults(layout.output.decimalSeparator.find(layout.output.delimiter) !=
                         std::string::npos) {}

    void writeHeader() override {
        if (m_layout.output.byteOrderMark) {
            m_out.append(kUtf8ByteOrderMark);
        }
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
        const bool stopped = outcome != nullptr && outcome->kind != DesignOutcome::Kind::Complete;
        const std::string_view code = stopped ? outcomeCode(*outcome) : "";
        const std::string_view message = stopped ? outcomeMessage(design) : "";
        if (outcome != nullptr) {
            most += mostCsvBytes(outcome->gain) + mostCsvBytes(code) + mostCsvBytes(message) +
                    kHornResultCount * (2 * kFormattedNumberCapacity + 3) + kMostNumberBytes;
        }
        LineBuffer line(m_out, most);
        const std::optional<std::string_view> written =
            m_delimiter == ',' ? asWrittenInTheLine(cells) : std::nullopt;
        if (written) {
            line.append(*written, m_delimiter);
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
        line.commit();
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
            } else {
                line.append(m_delimiter);
            }
        }
        char number[kMostNumberBytes];
        line.append(std::string_view(number, numberText(done, number)), m_delimiter);
        appendCsvField(line, code, m_delimiter);
        line.append(m_delimiter);
        appendCsvField(line, message, m_delimiter);
        line.append(m_delimiter);
    }

    // A result and the delimiter after it. Results are digits, signs, "E" and the decimal
    // separator, which alone may need quotes.
    void writeResult(LineBuffer& line, const ResultTexts& results, std::size_t result) const {
        if (m_quoteResults) {
            appendCsvField(line, results[result], m_delimiter);
            line.append(m_delimiter);
        } else {
            line.append(ResultPiece{results, result}, m_delimiter);
        }
    }

    char m_delimiter;
    bool m_quoteResults;
};

} // namespace

std::unique_ptr<DesignWriter> makeCsvWriter(const OutputLayout& layout, BufferedSink& out) {
    return std::make_unique<CsvWriter>(layout, out);
}

} // namespace varnoke::tables

// The three writers of design rows on fields of any bytes and any length: long fields, long
// column names, every delimiter and decimal separator. The first byte picks the format and the
// layout, the second how many times each field is repeated, and the rest, split at 0xFF bytes,
// gives the fields. A line never outgrows the bytes reserved for it (the buffer would throw),
// JSON is one line a row, CSV has one unquoted line end a row, and text carries no control
// character that could drive a terminal.
#include "fuzz_check.h"
#include "tables/design_writer.h"
#include "tables/visible_text.h"
#include "tests/tables/string_io.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace varnoke::tables;

constexpr std::size_t kMostBytes = 1 << 20;

std::vector<std::string> fieldsOf(std::string_view rest, std::size_t repeat) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find('\xff', start), rest.size());
        std::string field;
        for (std::size_t i = 0; i < repeat; ++i) {
            field.append(rest.substr(start, end - start));
        }
        fields.push_back(std::move(field));
        start = end + 1;
    }
    fields.resize(std::max<std::size_t>(fields.size(), kInputCount + 1));
    return fields;
}

// Line ends outside CSV quotes: one a record.
std::size_t csvRecordEnds(const std::string& text) {
    std::size_t ends = 0;
    bool inQuotes = false;
    for (char c : text) {
        inQuotes = c == '"' ? !inQuotes : inQuotes;
        ends += !inQuotes && c == '\n' ? 1 : 0;
    }
    return ends;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto decoded = varnoke::decodeUtf8(text.substr(pos));
        if (!decoded) {
            return false;
        }
        pos += decoded->length;
    }
    return true;
}

bool drivesTerminal(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto decoded = varnoke::decodeUtf8(text.substr(pos));
        if (!decoded ||
            (isTerminalControl(decoded->value) && text[pos] != '\n' && text[pos] != '\t')) {
            return true;
        }
        pos += decoded->length;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const OutputFormat format =
        std::array{OutputFormat::Csv, OutputFormat::Json, OutputFormat::Text}[selector % 3];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t repeat = std::min<std::size_t>(
        1 + std::size_t{data[1]} * 64, kMostBytes / std::max<std::size_t>(rest.size(), 1));
    const std::vector<std::string> fields = fieldsOf(rest, std::max<std::size_t>(repeat, 1));

    OutputLayout layout;
    layout.batch = (selector / 3) % 2 == 1;
    layout.gainInDecibels = (selector / 6) % 2 == 1;
    layout.output.format = format;
    layout.output.delimiter = std::array{',', ';', '\t'}[(selector / 12) % 3];
    layout.output.decimalSeparator = std::array{".", ",", "\xd9\xab", ";"}[(selector / 36) % 4];
    layout.single = !layout.batch && selector >= 144;
    if (layout.batch) {
        layout.columns = fields;
        layout.inputColumns = {0, 1, 2, 3};
    }
    std::vector<std::string_view> cells(fields.begin(), fields.end());
    varnoke::NumberConventions conventions;
    conventions.decimalSeparator = layout.output.decimalSeparator;
    conventions.groupSeparator = "";

    DesignEvaluator evaluator(conventions, layout.gainInDecibels);
    DesignOutcome outcome;
    DesignRow row;
    row.outcome = &outcome;
    row.inputs = {cells[0], cells[1], cells[2], cells[3]};
    if (layout.batch) {
        row.fields = cells;
    }

    testing::StringSink sink;
    BufferedSink out(sink);
    const std::string where = "selector " + std::to_string(selector) + ", repeat " +
                              std::to_string(repeat) + ", fields \"" +
                              varnoke::fuzz::escaped(rest) + "\"";
    std::size_t rows = 0;
    try {
        const auto writer = makeDesignWriter(layout, out);
        writer->writeHeader();
        // The design the fields make, the same as a broken row, and a design that computes.
        evaluator.evaluate(row.inputs, outcome);
        writer->write(row);
        outcome.markBadRow();
        row.problem = cells[kInputCount];
        writer->write(row);
        row.problem = {};
        row.inputs = {"22.86", "10.16", "10", layout.gainInDecibels ? "20" : "100"};
        evaluator.evaluate(row.inputs, outcome);
        writer->write(row);
        rows = 3;
        out.flush();
    } catch (const OutputOverrun& overrun) {
        FUZZ_CHECK(false, std::string(overrun.what()) + ", " + where);
    }
    const std::string& text = sink.text;
    switch (format) {
    case OutputFormat::Csv:
        FUZZ_CHECK(csvRecordEnds(text) == rows + 1, "CSV records differ from the rows, " + where);
        break;
    case OutputFormat::Json:
        FUZZ_CHECK(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) == rows &&
                       text.ends_with('\n') && isValidUtf8(text),
                   "JSON is not one valid line a row, " + where);
        break;
    case OutputFormat::Text:
        FUZZ_CHECK(!drivesTerminal(text), "text output carries a control, " + where);
        break;
    }
    return 0;
}

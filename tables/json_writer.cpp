// JSON Lines: one object a line, every string escaped as JSON asks and kept valid UTF-8.
#include "tables/byte_scan.h"
#include "tables/escaping.h"
#include "tables/line_buffer.h"
#include "tables/visible_text.h"
#include "tables/writer_parts.h"

#include "calc/unicode_text.h"

#include <vector>

namespace varnoke::tables {
namespace {

using Kind = DesignOutcome::Kind;

// A name as a JSON string, with the colon after it.
std::string jsonKey(std::string_view name) {
    StringOut key;
    appendJsonString(key, name);
    key.append(':');
    return key.text;
}

// Whether no field of a batch row needs escaping, found in one look at all of them where they
// stand together in the input; false where they do not, which leaves each to appendJsonString.
bool fieldsArePlainJson(std::span<const std::string_view> fields) {
    const std::optional<std::string_view> stretch = stretchOfFields(fields, std::nullopt);
    return stretch && isPlainJsonText(*stretch);
}

class JsonObject {
public:
    explicit JsonObject(LineBuffer& out)
        : m_out(out) {
        m_out.append('{');
    }
    // A name of the program's own, which never needs escaping.
    void key(std::string_view name) { m_out.append(separator(), '"', name, "\":"); }
    // A name already written as a JSON string with its colon (jsonKey).
    void writtenKey(std::string_view key) { m_out.append(separator(), key); }
    // A member of a written name and a value known to need no escaping.
    void plainString(std::string_view key, std::string_view value) {
        m_out.append(separator(), key, '"', value, '"');
    }
    void string(std::string_view name, std::string_view value) {
        key(name);
        appendJsonString(m_out, value);
    }
    void number(std::string_view name, std::int64_t value) {
        char digits[kMostNumberBytes];
        m_out.append(separator(), '"', name,
                     "\":", std::string_view(digits, numberText(value, digits)));
    }
    void close() { m_out.append('}'); }

private:
    // The comma before every member but the first.
    std::string_view separator() {
        const std::string_view comma = m_empty ? "" : ",";
        m_empty = false;
        return comma;
    }

    LineBuffer& m_out;
    bool m_empty = true;
};

class JsonWriter final : public LayoutWriter {
public:
    JsonWriter(const OutputLayout& layout, BufferedSink& out)
        : LayoutWriter(layout, out)
        , m_mostNameBytes(mostNameBytes(layout))
        , m_plainResults(isPlainJsonText(layout.output.decimalSeparator)) {
        for (std::size_t i = 0; i < kInputCount; ++i) {
            m_inputKeys[i] = jsonKey(inputName(i, layout.gainInDecibels));
        }
        for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
            m_resultKeys[i] = jsonKey(kResultColumns[i].name);
            m_plainResultOpenings[i] = (i == 0 ? "" : ",") + m_resultKeys[i] + '"';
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
        const int done = resultsDone(outcome);
        if (m_plainResults) {
            // Each result's name, with the comma before it and the quote after it, in one piece.
            line.append('{');
            for (int i = 0; i < done; ++i) {
                const auto index = static_cast<std::size_t>(i);
                line.append(std::string_view(m_plainResultOpenings[index]),
                            ResultPiece{outcome.results, index}, '"');
            }
            line.append('}');
        } else {
            JsonObject results(line);
            for (int i = 0; i < done; ++i) {
                const auto index = static_cast<std::size_t>(i);
                results.writtenKey(m_resultKeys[index]);
                appendJsonString(line, outcome.results[index]);
            }
            results.close();
        }
        design.number("results_done", done);
        if (outcome.kind != Kind::Complete) {
            design.string("stop", outcomeCode(outcome));
            if (outcome.kind == Kind::NotANumber) {
                design.string("field", inputName(outcome.invalidInput, m_layout.gainInDecibels));
            }
            design.string("message", outcomeMessage(row));
        }
        line.append('}', '\n');
        line.commit();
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
        std::size_t most = m_mostNameBytes + 2 * kMostNumberBytes + mostJsonBytes(outcome.gain);
        if (outcome.kind != Kind::Complete) {
            most += mostJsonBytes(outcomeCode(outcome)) + mostJsonBytes(outcomeMessage(row));
        }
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
            if (plainFields) {
                inputs.plainString(m_inputKeys[i], row.inputs[i]);
            } else {
                inputs.writtenKey(m_inputKeys[i]);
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
            if (plainFields) {
                columns.plainString(m_columnKeys[i], row.fields[i]);
            } else {
                columns.writtenKey(m_columnKeys[i]);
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
    std::array<std::string, kHornResultCount> m_plainResultOpenings;
    std::vector<std::string> m_columnKeys;
};

} // namespace

std::unique_ptr<DesignWriter> makeJsonWriter(const OutputLayout& layout, BufferedSink& out) {
    return std::make_unique<JsonWriter>(layout, out);
}

} // namespace varnoke::tables

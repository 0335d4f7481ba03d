#include "tables/analysis_rows.h"

#include "tables/decimal_range.h"
#include "tables/escaping.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include "i18n/messages.h"

#include <algorithm>

#include <cmath>

namespace varnoke::tables {

std::optional<std::string> figureText(std::optional<double> value,
                                      const NumberConventions& conventions) {
    if (!value) {
        return std::nullopt;
    }
    if (std::isinf(*value)) {
        return *value < 0 ? "-inf" : "inf";
    }
    return formatNumber(*value, conventions);
}

void appendShapeFields(const horn::HornShape& shape, const NumberConventions& conventions,
                       std::vector<Field>& fields) {
    fields.push_back({{"A", "mm"}, figureText(shape.A, conventions)});
    fields.push_back({{"B", "mm"}, figureText(shape.B, conventions)});
    fields.push_back({{"P", "mm"}, figureText(shape.flare, conventions)});
}

void figureFields(const horn::HornAnalysis& analysis, const std::string& atText,
                  const NumberConventions& conventions, std::vector<Field>& fields) {
    fields.clear();
    fields.emplace_back(kAtColumn, atText);
    for (const horn::AnalysisColumn& column : horn::kAnalysisColumns) {
        fields.emplace_back(Column{column.name, column.unit},
                            figureText(column.value(analysis), conventions));
    }
}

namespace {

// The fields of a CSV line, the names or the values, each quoted where it needs quotes.
template <typename Out>
void appendCsvLine(Out& out, std::span<const Field> horn, std::span<const Field> analysis,
                   char delimiter, bool names) {
    bool first = true;
    for (const std::span<const Field> part : {horn, analysis}) {
        for (const Field& field : part) {
            if (!first) {
                out.append(delimiter);
            }
            first = false;
            appendCsvField(
                out,
                names ? field.first.name
                      : (field.second ? std::string_view(*field.second) : std::string_view()),
                delimiter);
        }
    }
    out.append('\n');
}

} // namespace

std::string csvLine(std::span<const Field> horn, std::span<const Field> analysis, char delimiter,
                    bool names) {
    StringOut line;
    appendCsvLine(line, horn, analysis, delimiter, names);
    return line.text;
}

void AnalysisRowWriter::start() {
    if (m_output.format == OutputFormat::Csv && m_output.byteOrderMark) {
        m_out.append(kUtf8ByteOrderMark);
    }
}

void AnalysisRowWriter::write(std::span<const Field> horn, std::span<const Field> analysis) {
    switch (m_output.format) {
    case OutputFormat::Csv:
        writeCsv(horn, analysis);
        break;
    case OutputFormat::Json:
        writeJson(horn, analysis);
        break;
    case OutputFormat::Text:
        writeText(horn, analysis);
        break;
    }
    ++m_rows;
    m_out.flushIfFull();
}

void AnalysisRowWriter::writeCsv(std::span<const Field> horn, std::span<const Field> analysis) {
    if (m_rows == 0) {
        appendCsvLine(m_out, horn, analysis, m_output.delimiter, true);
    }
    appendCsvLine(m_out, horn, analysis, m_output.delimiter, false);
}

void AnalysisRowWriter::writeJson(std::span<const Field> horn, std::span<const Field> analysis) {
    const auto object = [&](std::string_view key, std::span<const Field> fields) {
        m_out.append('"');
        m_out.append(key);
        m_out.append("\":{");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                m_out.append(',');
            }
            appendJsonString(m_out, fields[i].first.name);
            m_out.append(':');
            if (fields[i].second) {
                appendJsonString(m_out, *fields[i].second);
            } else {
                m_out.append("null");
            }
        }
        m_out.append('}');
    };
    m_out.append('{');
    object("horn", horn);
    m_out.append(',');
    object("analysis", analysis);
    m_out.append("}\n");
}

void AnalysisRowWriter::writeText(std::span<const Field> horn, std::span<const Field> analysis) {
    if (m_rows > 0) {
        m_out.append('\n');
    }
    for (std::size_t i = 0; i < horn.size(); ++i) {
        m_out.append(i == 0 ? "" : " ");
        appendVisible(m_out, horn[i].first.name, true);
        m_out.append('=');
        appendVisible(m_out, horn[i].second.value_or(""), true);
    }
    m_out.append('\n');
    // The figures' names are the library's own, the longest of 15 letters.
    constexpr std::string_view kNameColumn = "                ";
    for (const Field& field : analysis) {
        m_out.append("  ");
        m_out.append(field.first.name);
        m_out.append(kNameColumn.substr(std::min(field.first.name.size(), kNameColumn.size())));
        appendVisible(m_out, field.second.value_or("-"), true);
        if (field.second && !field.first.unit.empty()) {
            m_out.append(' ');
            m_out.append(field.first.unit);
        }
        m_out.append('\n');
    }
}

Frequencies frequenciesOf(std::string_view text, const NumberConventions& conventions,
                          std::uint64_t maxCount) {
    const ValueList list = ValueList::parse(text, conventions, maxCount);
    Frequencies at;
    for (std::uint64_t i = 0; i < list.count(); ++i) {
        std::string value = list.text(i);
        const std::optional<double> frequency = readNumericText(value, conventions);
        if (!frequency) {
            throw RangeError(notANumber("'" + value + "'"));
        }
        at.emplace_back(std::move(value), *frequency);
    }
    return at;
}

} // namespace varnoke::tables

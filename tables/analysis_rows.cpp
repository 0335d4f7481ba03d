#include "tables/analysis_rows.h"

#include "tables/decimal_range.h"
#include "tables/escaping.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include "i18n/messages.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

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

void appendDishFields(const horn::DishFigures& figures, const NumberConventions& conventions,
                      std::vector<Field>& fields) {
    for (const horn::DishColumn& column : horn::kDishColumns) {
        fields.emplace_back(Column{column.name, column.unit},
                            figureText(figures.*column.value, conventions));
    }
}

namespace {

// The figures' words for a person, in another language than English.
struct TextLabel {
    std::string_view column;
    MessageId words;
};
constexpr std::array<TextLabel, 21> kTextLabels{{
    {"at", N_("frequency")},
    {"directivity", N_("directivity")},
    {"directivity_dbi", N_("directivity in dBi")},
    {"efficiency", N_("aperture efficiency")},
    {"s", N_("E-plane phase error s")},
    {"t", N_("H-plane phase error t")},
    {"hpbw_e", N_("E-plane half-power beamwidth")},
    {"hpbw_h", N_("H-plane half-power beamwidth")},
    {"bw10_e", N_("E-plane -10 dB beamwidth")},
    {"bw10_h", N_("H-plane -10 dB beamwidth")},
    {"sidelobe_e", N_("E-plane side-lobe level")},
    {"sidelobe_h", N_("H-plane side-lobe level")},
    {"far_field", N_("far-field distance")},
    {"theta", N_("angle off the axis")},
    {"e_plane", N_("E-plane pattern")},
    {"h_plane", N_("H-plane pattern")},
    {"edge_angle", N_("dish's edge angle")},
    {"dish_efficiency", N_("dish efficiency")},
    {"spillover", N_("spillover efficiency")},
    {"illumination", N_("illumination efficiency")},
    {"phase_centre", N_("phase centre behind the aperture")},
}};

} // namespace

std::pair<std::string, std::string_view> figureLabel(const Column& column) {
    if (activeMessageLanguage().empty()) {
        return {std::string(column.name), column.unit};
    }
    for (const TextLabel& label : kTextLabels) {
        if (label.column == column.name) {
            return {tr(label.words).text(), column.unit == "deg" ? "°" : column.unit};
        }
    }
    return {std::string(column.name), column.unit};
}

namespace {

// How many columns a terminal gives a text: two for a CJK or full-width character.
std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // From U+3000 (lead byte E3) on: CJK, full-width forms and beyond; U+2212 and the
        // other signs below it are narrow.
        const bool wide = bytes >= 3 && (lead > 0xE2 || bytes == 4);
        width += wide ? 2 : 1;
        i += bytes;
    }
    return width;
}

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
    // The labels in a column as wide as the widest and one more; the degree sign follows its
    // number, other units stand apart.
    // At least the English names' 15 letters, so that English output keeps its one layout.
    std::size_t widest = 15;
    for (const Field& field : analysis) {
        widest = std::max(widest, displayWidth(figureLabel(field.first).first));
    }
    for (const Field& field : analysis) {
        const auto [label, unit] = figureLabel(field.first);
        m_out.append("  ");
        m_out.append(label);
        m_out.append(std::string(widest + 1 - displayWidth(label), ' '));
        appendVisible(m_out, field.second.value_or("-"), true);
        if (field.second && !unit.empty()) {
            if (unit != "°") {
                m_out.append(' ');
            }
            m_out.append(unit);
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

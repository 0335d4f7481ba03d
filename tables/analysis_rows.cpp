/*
 * Turns the figures of a horn's analysis into rows of CSV, JSON or terminal text. The field
 * functions pair columns with texts or numbers, FieldTexts spells them, and csvLine or
 * AnalysisRowWriter joins them with the escaping of the format. The writer renders the horn's part
 * once in setHorn and puts it before the analysis's part in each write, so setHorn has to come
 * before the rows it applies to. The count of rows written decides what goes in front of a row,
 * such as the CSV header. FieldTexts hands out views, which last until its next update and no
 * longer than the caller's own strings.
 */
#include "tables/analysis_rows.h"

#include "tables/decimal_range.h"
#include "tables/escaping.h"
#include "tables/line_buffer.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include "i18n/messages.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include <cmath>

namespace varnoke::tables {

std::optional<std::string> figureText(std::optional<double> value,
                                      const NumberConventions& conventions) {
    if (!value) {
        return std::nullopt;
    }
    // Infinities are spelled here and do not reach formatNumber. FieldTexts::update spells the
    // same two words on its own, so a change to one has to be made in the other, or fieldText and
    // the rows would differ.
    if (std::isinf(*value)) {
        return *value < 0 ? "-inf" : "inf";
    }
    return formatNumber(*value, conventions);
}

std::string fieldText(const Field& field, const NumberConventions& conventions) {
    switch (field.kind) {
    case Field::Kind::Empty:
        return {};
    case Field::Kind::Text:
        return std::string(field.text);
    case Field::Kind::Number:
        // The dereference holds because a plain double makes an engaged optional, and figureText
        // returns nothing only for an empty one.
        return *figureText(field.number, conventions);
    }
    return {};
}

FieldTexts::FieldTexts(std::string_view decimalSeparator) {
    m_conventions.decimalSeparator = decimalSeparator;
}

// Works in two passes: the first gathers the numbers that are not infinite, so that format can
// spell them in one call, and the second hands each field a view of its text. Both passes have to
// leave out the same fields, since the second finds a number's text only by counting.
void FieldTexts::update(std::span<const Field> fields) {
    m_numbers.clear();
    for (const Field& field : fields) {
        if (field.kind == Field::Kind::Number && !std::isinf(field.number)) {
            m_numbers.push_back(field.number);
        }
    }
    // This has to come before any view is taken: format resizes the blocks and clears the long
    // texts, which would leave earlier views dangling.
    format();
    m_texts.resize(fields.size());
    // Counts the gathered numbers, not the fields. For a text, 1.5, inf and 2, the numbers are 1.5
    // and 2, so the field at index 3 takes block 1; inf takes none and must not advance the count.
    std::size_t number = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        switch (field.kind) {
        case Field::Kind::Empty:
            m_texts[i].reset();
            break;
        case Field::Kind::Text:
            m_texts[i] = field.text;
            break;
        case Field::Kind::Number:
            if (std::isinf(field.number)) {
                // A view of a literal, which needs no storage here.
                m_texts[i] = field.number < 0 ? "-inf" : "inf";
            } else if (!m_longTexts.empty()) {
                m_texts[i] = m_longTexts[number++];
            } else {
                // Blocks have a fixed stride, so number 2 starts at twice the capacity; only its
                // stored length is text, and the rest of the block is not to be read.
                m_texts[i] = std::string_view(&m_blocks[number * kFormattedNumberCapacity],
                                              m_lengths[number]);
                ++number;
            }
            break;
        }
    }
}

// Leaves the texts in one of two places: the blocks with their lengths, or m_longTexts. Clearing
// m_longTexts first matters because update takes a filled one as the sign that the blocks are not
// to be used.
void FieldTexts::format() {
    m_blocks.resize(m_numbers.size() * kFormattedNumberCapacity);
    m_lengths.resize(m_numbers.size());
    m_longTexts.clear();
    try {
        formatNumbers(m_numbers, m_blocks.data(), m_lengths.data(), m_conventions);
    } catch (const std::length_error&) {
        // A decimal separator too long for a block: each number as formatNumber writes it.
        for (double value : m_numbers) {
            m_longTexts.push_back(formatNumber(value, m_conventions));
        }
    }
}

// Adds to the fields already there without clearing them, unlike figureFields, which starts a new
// row.
void appendShapeFields(const horn::HornShape& shape, std::vector<Field>& fields) {
    fields.emplace_back(Column{"A", "mm"}, shape.A);
    fields.emplace_back(Column{"B", "mm"}, shape.B);
    fields.emplace_back(Column{"P", "mm"}, shape.flare);
}

void figureFields(const horn::HornAnalysis& analysis, std::string_view atText,
                  std::vector<Field>& fields) {
    fields.clear();
    // The field keeps only a view of atText, so the caller's string has to live until the row is
    // written.
    fields.emplace_back(kAtColumn, atText);
    for (const horn::AnalysisColumn& column : horn::kAnalysisColumns) {
        fields.emplace_back(Column{column.name, column.unit}, column.value(analysis));
    }
}

void appendDishFields(const horn::DishFigures& figures, std::vector<Field>& fields) {
    for (const horn::DishColumn& column : horn::kDishColumns) {
        fields.emplace_back(Column{column.name, column.unit},
                            std::optional<double>(figures.*column.value));
    }
}

namespace {

// The figures' words for a person, in another language than English.
struct TextLabel {
    std::string_view column;
    MessageId words;
};
// The words stay as message ids and are looked up by tr only when figureLabel needs them. The
// array's size is written out, so a new entry needs a larger number as well.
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

// The unit returned is a view of the column's own unit or of a literal, so it must not outlive the
// column's text. A column missing from the table, such as A, B or P, keeps its name and its unit
// in every language, "deg" included.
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

// The characters of every number's text but its decimal separator.
constexpr std::string_view kNumberCharacters = "0123456789+-Einf";

// Whether a number's text can need quotes in CSV.
bool numbersNeedQuotes(std::string_view decimalSeparator, char delimiter) {
    // One sample holding every character a number can have answers for all numbers at once, so
    // rows need not scan each of them. A decimal comma with a comma as delimiter makes the answer
    // yes.
    return needsQuotes(std::string(kNumberCharacters).append(decimalSeparator), delimiter);
}

// The most bytes a field's text takes in a line.
std::size_t textBytes(const std::optional<std::string_view>& text) {
    return text ? text->size() : 0;
}

// The fields of a CSV line, the names or the values, each quoted where it needs quotes; a
// number only where quoteNumbers says it can need them.
template <typename Out>
void appendCsvFields(Out& out, std::span<const Field> fields, const FieldTexts& texts,
                     char delimiter, bool names, bool quoteNumbers, bool& first) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!first) {
            out.append(delimiter);
        }
        // Cleared even for a field without text, so an empty figure still keeps its place between
        // delimiters. The caller owns the flag and passes it to the next call, which then knows
        // whether a delimiter is due.
        first = false;
        if (names) {
            appendCsvField(out, fields[i].column.name, delimiter);
        } else if (fields[i].kind == Field::Kind::Number && !quoteNumbers) {
            out.append(*texts[i]);
        } else if (texts[i]) {
            appendCsvField(out, *texts[i], delimiter);
        }
    }
}

// The most bytes a CSV line of the fields takes: each of them quoted, its quotes doubled, and
// the delimiter after it; then the line end.
std::size_t mostCsvLineBytes(std::span<const Field> fields, const FieldTexts& texts, bool names) {
    std::size_t most = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Twice the text covers a text made up of quotes alone; the 3 is the two enclosing quotes
        // and the delimiter. For a"b that allows 9 bytes, while "a""b" and its delimiter take 7.
        most += names ? mostCsvBytes(fields[i].column.name) : 2 * textBytes(texts[i]) + 3;
    }
    return most;
}

} // namespace

std::string csvLine(std::span<const Field> horn, std::span<const Field> analysis, char delimiter,
                    bool names, const NumberConventions& conventions) {
    FieldTexts hornTexts(conventions.decimalSeparator);
    FieldTexts analysisTexts(conventions.decimalSeparator);
    hornTexts.update(horn);
    analysisTexts.update(analysis);
    const bool quoteNumbers = numbersNeedQuotes(conventions.decimalSeparator, delimiter);
    StringOut line;
    bool first = true;
    // The shared flag puts a delimiter between the two parts only where the horn has fields, so an
    // empty horn does not leave an empty first cell.
    appendCsvFields(line, horn, hornTexts, delimiter, names, quoteNumbers, first);
    appendCsvFields(line, analysis, analysisTexts, delimiter, names, quoteNumbers, first);
    line.append('\n');
    return line.text;
}

// The initialisers read m_output, not the parameter, which has been moved from by then. This
// relies on m_output being declared before the other members that use it.
AnalysisRowWriter::AnalysisRowWriter(OutputDescription output, BufferedSink& out)
    : m_output(std::move(output))
    , m_out(out)
    , m_quoteNumbers(numbersNeedQuotes(m_output.decimalSeparator, m_output.delimiter))
    , m_hornTexts(m_output.decimalSeparator)
    , m_analysisTexts(m_output.decimalSeparator) {}

void AnalysisRowWriter::start() {
    if (m_output.format == OutputFormat::Csv && m_output.byteOrderMark) {
        m_out.append(kUtf8ByteOrderMark);
    }
}

// Renders the horn's part into strings of the writer's own, so the fields may go once this
// returns. The part is left open at its end for the analysis to follow.
void AnalysisRowWriter::setHorn(std::span<const Field> horn) {
    m_hornTexts.update(horn);
    m_hornEmpty = horn.empty();
    std::string& line = m_hornLine.text;
    line.clear();
    switch (m_output.format) {
    case OutputFormat::Csv: {
        // Each field and the delimiter after it, before the analysis's first.
        bool first = true;
        appendCsvFields(m_hornLine, horn, m_hornTexts, m_output.delimiter, false, m_quoteNumbers,
                        first);
        if (!horn.empty()) {
            line += m_output.delimiter;
        }
        // The header is written only with the first row, so the names are not needed later. Horns
        // set after that must have the same columns in the same order to fit it.
        if (m_rows == 0) {
            m_hornNames.text.clear();
            first = true;
            appendCsvFields(m_hornNames, horn, m_hornTexts, m_output.delimiter, true,
                            m_quoteNumbers, first);
        }
        break;
    }
    case OutputFormat::Json:
        // Leaves two braces open, which writeJson closes at the end of each row.
        line += "{\"horn\":{";
        for (std::size_t i = 0; i < horn.size(); ++i) {
            if (i > 0) {
                line += ',';
            }
            appendJsonString(m_hornLine, horn[i].column.name);
            line += ':';
            if (m_hornTexts[i]) {
                // Numbers go out as strings too, so "inf" and a decimal comma do not break the
                // JSON; only an empty figure is a bare null.
                appendJsonString(m_hornLine, *m_hornTexts[i]);
            } else {
                line += "null";
            }
        }
        line += "},\"analysis\":{";
        break;
    case OutputFormat::Text:
        for (std::size_t i = 0; i < horn.size(); ++i) {
            line += i == 0 ? "" : " ";
            appendVisible(m_hornLine, horn[i].column.name, true);
            line += '=';
            appendVisible(m_hornLine, m_hornTexts[i].value_or(""), true);
        }
        line += '\n';
        break;
    }
}

void AnalysisRowWriter::write(std::span<const Field> horn, std::span<const Field> analysis) {
    setHorn(horn);
    write(analysis);
}

void AnalysisRowWriter::write(std::span<const Field> analysis) {
    m_analysisTexts.update(analysis);
    switch (m_output.format) {
    case OutputFormat::Csv:
        writeCsv(analysis);
        break;
    case OutputFormat::Json:
        writeJson(analysis);
        break;
    case OutputFormat::Text:
        writeText(analysis);
        break;
    }
    // Counted after the row is out, because writeCsv and writeText look for a count of zero to
    // know the first row. The flush comes last, so it falls between whole rows.
    ++m_rows;
    m_out.flushIfFull();
}

void AnalysisRowWriter::writeCsv(std::span<const Field> analysis) {
    const char delimiter = m_output.delimiter;
    const auto writeLine = [&](std::string_view horn, bool names) {
        // The size has to cover all that is appended before the commit; the 1 is the line end,
        // which mostCsvLineBytes does not count when there are no fields.
        LineBuffer line(m_out,
                        horn.size() + mostCsvLineBytes(analysis, m_analysisTexts, names) + 1);
        // The horn's part ends in a delimiter, unless no field follows it.
        line.append(analysis.empty() && !horn.empty() ? horn.substr(0, horn.size() - 1) : horn);
        bool first = true;
        appendCsvFields(line, analysis, m_analysisTexts, delimiter, names, m_quoteNumbers, first);
        line.append('\n');
        line.commit();
    };
    if (m_rows == 0) {
        // Unlike m_hornLine, the stored names have no delimiter at their end, so it is added here
        // to give writeLine the same shape for both. With A and B as the horn's columns and at as
        // the analysis's, "A,B," becomes "A,B,at".
        std::string names = m_hornNames.text;
        if (!m_hornEmpty) {
            names += delimiter;
        }
        writeLine(names, true);
    }
    writeLine(m_hornLine.text, false);
}

void AnalysisRowWriter::writeJson(std::span<const Field> analysis) {
    // The horn's part, then for each field its name and text (or null), a colon and a comma,
    // and the braces and line end.
    std::size_t most = m_hornLine.text.size() + 3;
    for (std::size_t i = 0; i < analysis.size(); ++i) {
        most += mostJsonBytes(analysis[i].column.name) +
                mostJsonBytes(m_analysisTexts[i].value_or("null")) + 2;
    }
    LineBuffer line(m_out, most);
    line.append(std::string_view(m_hornLine.text));
    for (std::size_t i = 0; i < analysis.size(); ++i) {
        if (i > 0) {
            line.append(',');
        }
        appendJsonString(line, analysis[i].column.name);
        line.append(':');
        if (m_analysisTexts[i]) {
            appendJsonString(line, *m_analysisTexts[i]);
        } else {
            line.append(std::string_view("null"));
        }
    }
    line.append(std::string_view("}}\n"));
    line.commit();
}

void AnalysisRowWriter::label(std::span<const Field> analysis) {
    // Only names and units are compared, so the labels stay as made while the columns do, whatever
    // the message language does in between. Two empty rows count as the same.
    const bool same = m_labels.size() == analysis.size() &&
                      std::equal(analysis.begin(), analysis.end(), m_labels.begin(),
                                 [](const Field& field, const Label& label) {
                                     return field.column.name == label.name &&
                                            field.column.unit == label.columnUnit;
                                 });
    if (same) {
        return;
    }
    m_labels.clear();
    // At least the English names' 15 letters, so that English output keeps its one layout.
    m_widest = 15;
    for (const Field& field : analysis) {
        auto [text, unit] = figureLabel(field.column);
        const std::size_t width = displayWidth(text);
        m_widest = std::max(m_widest, width);
        // The names and units are copied, since the next row's comparison may come after the
        // strings behind this row's views are gone.
        m_labels.push_back({std::string(field.column.name), std::string(field.column.unit),
                            std::move(text), std::string(unit), width});
    }
}

void AnalysisRowWriter::writeText(std::span<const Field> analysis) {
    if (m_rows > 0) {
        m_out.append('\n');
    }
    m_out.append(m_hornLine.text);
    // The labels in a column as wide as the widest and one more; the degree sign follows its
    // number, other units stand apart.
    label(analysis);
    for (std::size_t i = 0; i < analysis.size(); ++i) {
        const Label& label = m_labels[i];
        const std::optional<std::string_view>& text = m_analysisTexts[i];
        m_out.append("  ");
        m_out.append(label.text);
        // Pads by width on the terminal, not by bytes. With 15 as the widest, "at" gets 14 blanks
        // and "directivity_dbi" gets 1, so both figures start after 18 columns. The widest is
        // never below a label's width, so the subtraction cannot wrap.
        m_out.append(std::string(m_widest + 1 - label.width, ' '));
        appendVisible(m_out, text.value_or("-"), true);
        // A missing figure shows as "-" and gets no unit.
        if (text && !label.unit.empty()) {
            if (label.unit != "°") {
                m_out.append(' ');
            }
            m_out.append(label.unit);
        }
        m_out.append('\n');
    }
}

// Keeps each item's text beside its value, so that a row can repeat the frequency as given. Fields
// only view these strings, so the list has to stay alive and unchanged until its rows are written.
// One item that is no number throws, and no partial list is returned.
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

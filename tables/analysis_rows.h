#pragma once

// The rows of a horn's analysis, which the page's CSV repeats byte for byte: the columns, the
// figures' texts, the frequencies of a band, a CSV line, and the writer of rows in every format.

#include "tables/design_writer.h"
#include "tables/io.h"
#include "tables/visible_text.h"

#include "calc/conversions.h"
#include "horn/dish_feed.h"
#include "horn/horn_analysis.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoke::tables {

struct Column {
    std::string_view name;
    std::string_view unit;
};

// The frequency, then the analysis's figures (or a pattern's columns), as the horn library
// names them: angles in degrees, levels in dB, lengths in mm.
inline constexpr Column kAtColumn{horn::kFrequencyColumn, "GHz"};
inline constexpr std::array<Column, 3> kPatternColumns{{
    {horn::kPatternColumns[0], "deg"},
    {horn::kPatternColumns[1], "dB"},
    {horn::kPatternColumns[2], "dB"},
}};

// One column of a row: a text as it stands (an input as typed, a frequency as given), a number
// the writers spell as figureText does, or nothing (an empty figure). A text is not copied: it
// has to outlive the writing of the row.
struct Field {
    enum class Kind : std::uint8_t { Empty, Text, Number };

    Field(Column column, std::string_view text)
        : column(column)
        , kind(Kind::Text)
        , text(text) {}
    Field(Column column, const char* text)
        : Field(column, std::string_view(text)) {}
    // A temporary string would be gone before the row is written.
    Field(Column column, std::string&& text) = delete;
    Field(Column column, std::optional<double> number)
        : column(column)
        , kind(number ? Kind::Number : Kind::Empty)
        , number(number.value_or(0.0)) {}

    Column column;
    Kind kind;
    std::string_view text;
    double number = 0.0;
};

// A figure's text: the 15 digits of the other results, "inf" or "-inf", nothing when empty.
std::optional<std::string> figureText(std::optional<double> value,
                                      const NumberConventions& conventions);

// A field's text, as the rows write it: empty for an empty figure.
std::string fieldText(const Field& field, const NumberConventions& conventions);

// The texts of a row's fields, each number's as figureText spells it, all of them formatted
// together into blocks that every row reuses.
class FieldTexts {
public:
    explicit FieldTexts(std::string_view decimalSeparator);

    // The texts of these fields, until the next call; the fields' own texts are not copied.
    void update(std::span<const Field> fields);
    // The text of the field at this place in the last update's, nothing for an empty figure.
    const std::optional<std::string_view>& operator[](std::size_t field) const {
        return m_texts[field];
    }

private:
    void format();

    NumberConventions m_conventions;
    // The finite numbers of the fields, in their order.
    std::vector<double> m_numbers;
    std::vector<char> m_blocks;
    std::vector<std::size_t> m_lengths;
    // For decimal separators too long for the blocks, which no locale has.
    std::vector<std::string> m_longTexts;
    std::vector<std::optional<std::string_view>> m_texts;
};

// The horn's A, B and P columns, which follow its own.
void appendShapeFields(const horn::HornShape& shape, std::vector<Field>& fields);

// The analysis's columns at one frequency, its text as given: at, then every figure.
void figureFields(const horn::HornAnalysis& analysis, std::string_view atText,
                  std::vector<Field>& fields);

// A figure's label and unit for a person, as text output and the page show them: in English its
// column's name and unit, in another message language the catalogue's words for it and ° for
// degrees. CSV and JSON keep the column names in every language, since scripts read them.
std::pair<std::string, std::string_view> figureLabel(const Column& column);

// A dish's figures, which follow the analysis's for a dish: edge_angle, dish_efficiency,
// spillover, illumination and phase_centre.
void appendDishFields(const horn::DishFigures& figures, std::vector<Field>& fields);

// The names (header) or the values of a row as a CSV line ending in '\n', each field quoted as
// the designs' CSV quotes it, the numbers in the conventions' decimal separator.
std::string csvLine(std::span<const Field> horn, std::span<const Field> analysis, char delimiter,
                    bool names, const NumberConventions& conventions);

// Writes the rows of horns' analyses as the description says, escaped as the designs' writers
// escape: a CSV header before the first row, a JSON object a line, or for a terminal a heading
// of the horn's columns and a line per figure, its controls made visible.
class AnalysisRowWriter {
public:
    AnalysisRowWriter(OutputDescription output, BufferedSink& out);

    // The byte-order mark, where the description asks for one in CSV; before the first row.
    void start();
    // The horn's columns of the rows that follow, until the next call: written out once for
    // all of them, a band's or a pattern's, so that their texts need not outlive the call.
    void setHorn(std::span<const Field> horn);
    // One row: the horn's columns set last, then the analysis's at one frequency or angle, its
    // numbers in the description's decimal separator.
    void write(std::span<const Field> analysis);
    // A row of a horn of its own: setHorn, then write.
    void write(std::span<const Field> horn, std::span<const Field> analysis);

private:
    // A figure's label for a person, its unit and the label's width on a terminal.
    struct Label {
        // The column it is for, its name and unit kept to tell the next row's columns by.
        std::string name;
        std::string columnUnit;
        std::string text;
        std::string unit;
        std::size_t width = 0;
    };

    void writeCsv(std::span<const Field> analysis);
    void writeJson(std::span<const Field> analysis);
    void writeText(std::span<const Field> analysis);
    // The labels of the analysis's columns, made again only where the columns differ from the
    // row before's.
    void label(std::span<const Field> analysis);

    OutputDescription m_output;
    BufferedSink& m_out;
    // Whether a number's text can need quotes in CSV: where its decimal separator holds the
    // delimiter.
    bool m_quoteNumbers;
    FieldTexts m_hornTexts;
    FieldTexts m_analysisTexts;
    // The horn's part of every row in the format, and for CSV its header's part.
    StringOut m_hornLine;
    StringOut m_hornNames;
    bool m_hornEmpty = true;
    std::vector<Label> m_labels;
    std::size_t m_widest = 0;
    std::size_t m_rows = 0;
};

// The frequencies of a number, list or range, each with its text; throws RangeError (from
// decimal_range.h) for a range that cannot be used or an item that is no number.
using Frequencies = std::vector<std::pair<std::string, double>>;
Frequencies frequenciesOf(std::string_view text, const NumberConventions& conventions,
                          std::uint64_t maxCount);

} // namespace varnoke::tables

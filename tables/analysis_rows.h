#pragma once

// The rows of a horn's analysis, which the page's CSV repeats byte for byte: the columns, the
// figures' texts, the frequencies of a band, a CSV line, and the writer of rows in every format.

#include "tables/design_writer.h"
#include "tables/io.h"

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

// One column of a row: nothing for an empty figure.
using Field = std::pair<Column, std::optional<std::string>>;

// A figure's text: the 15 digits of the other results, "inf" or "-inf", nothing when empty.
std::optional<std::string> figureText(std::optional<double> value,
                                      const NumberConventions& conventions);

// The horn's A, B and P columns, which follow its own.
void appendShapeFields(const horn::HornShape& shape, const NumberConventions& conventions,
                       std::vector<Field>& fields);

// The analysis's columns at one frequency, its text as given: at, then every figure.
void figureFields(const horn::HornAnalysis& analysis, const std::string& atText,
                  const NumberConventions& conventions, std::vector<Field>& fields);

// A figure's label and unit for a person, as text output and the page show them: in English its
// column's name and unit, in another message language the catalogue's words for it and ° for
// degrees. CSV and JSON keep the column names in every language, since scripts read them.
std::pair<std::string, std::string_view> figureLabel(const Column& column);

// A dish's figures, which follow the analysis's for a dish: edge_angle, dish_efficiency,
// spillover, illumination and phase_centre.
void appendDishFields(const horn::DishFigures& figures, const NumberConventions& conventions,
                      std::vector<Field>& fields);

// The names (header) or the values of a row as a CSV line ending in '\n', each field quoted as
// the designs' CSV quotes it.
std::string csvLine(std::span<const Field> horn, std::span<const Field> analysis, char delimiter,
                    bool names);

// Writes the rows of horns' analyses as the description says, escaped as the designs' writers
// escape: a CSV header before the first row, a JSON object a line, or for a terminal a heading
// of the horn's columns and a line per figure, its controls made visible.
class AnalysisRowWriter {
public:
    AnalysisRowWriter(OutputDescription output, BufferedSink& out)
        : m_output(std::move(output))
        , m_out(out) {}

    // The byte-order mark, where the description asks for one in CSV; before the first row.
    void start();
    // One row: the horn's columns, then the analysis's at one frequency or angle.
    void write(std::span<const Field> horn, std::span<const Field> analysis);

private:
    void writeCsv(std::span<const Field> horn, std::span<const Field> analysis);
    void writeJson(std::span<const Field> horn, std::span<const Field> analysis);
    void writeText(std::span<const Field> horn, std::span<const Field> analysis);

    OutputDescription m_output;
    BufferedSink& m_out;
    std::size_t m_rows = 0;
};

// The frequencies of a number, list or range, each with its text; throws RangeError (from
// decimal_range.h) for a range that cannot be used or an item that is no number.
using Frequencies = std::vector<std::pair<std::string, double>>;
Frequencies frequenciesOf(std::string_view text, const NumberConventions& conventions,
                          std::uint64_t maxCount);

} // namespace varnoke::tables

// The rows of a horn's analysis as they are written: each number's fifteen digits in every
// format, the quotes a decimal separator can need, the page's CSV line, and rows written after
// rows of other numbers and other columns.
#include "tables/analysis_rows.h"
#include "tests/tables/string_io.h"

#include "i18n/messages.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::tables {
namespace {

struct KnownText {
    double value;
    std::string_view text;
};

// Each value's fifteen significant digits as Python's '%.15g' writes them, with 'E' for its
// 'e': exact halves, carries into a new digit, the plain and the exponent forms either side of
// where they meet, subnormals and the ends of the range.
const std::vector<KnownText> kKnownTexts = {
    {0.1, "0.1"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {0.1 + 0.2, "0.3"},
    {123.456, "123.456"},
    {299.792458, "299.792458"},
    {100.0, "100"},
    {-2.5, "-2.5"},
    {123456.7890123456, "123456.789012346"},
    {1e-5, "1E-05"},
    {0.0001, "0.0001"},
    {0.00012345678901234567, "0.000123456789012346"},
    {0.000999999999999999, "0.000999999999999999"},
    {0.0009999999999999998, "0.001"},
    {1e14, "100000000000000"},
    {99999999999999.95, "100000000000000"},
    {1e15, "1E+15"},
    {123456789012345678.0, "1.23456789012346E+17"},
    {1e22, "1E+22"},
    {9.5367431640625e-07, "9.5367431640625E-07"},
    {-1e-300, "-1E-300"},
    {2.2250738585072014e-308, "2.2250738585072E-308"},
    {5e-324, "4.94065645841247E-324"},
    {0.0, "0"},
    {-0.0, "0"},
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Column kHornColumn{"A", "mm"};
constexpr Column kFigure{"directivity", ""};
constexpr Column kAngle{"hpbw_e", "deg"};
constexpr Column kLevel{"sidelobe_e", "dB"};

// Writes rows through one writer and gives all it wrote.
class Rows {
public:
    explicit Rows(OutputDescription output)
        : m_writer(std::move(output), m_buffer) {
        m_writer.start();
    }

    void write(const std::vector<Field>& horn, const std::vector<Field>& analysis) {
        m_writer.write(horn, analysis);
    }

    AnalysisRowWriter& writer() { return m_writer; }

    std::string text() {
        m_buffer.flush();
        return m_sink.text;
    }

private:
    testing::StringSink m_sink;
    BufferedSink m_buffer{m_sink};
    AnalysisRowWriter m_writer;
};

OutputDescription described(OutputFormat format, char delimiter = ',',
                            std::string decimalSeparator = ".") {
    return {.format = format,
            .delimiter = delimiter,
            .byteOrderMark = false,
            .decimalSeparator = std::move(decimalSeparator)};
}

// The row of one known value: the horn's column holds it, the analysis holds it, its negative,
// an empty figure and both infinities. Each row is written twice, through blocks that the rows
// before have filled.
struct KnownRow {
    std::vector<Field> horn;
    std::vector<Field> analysis;
    std::string hornText;
    std::vector<std::optional<std::string>> analysisTexts;
};

KnownRow knownRow(const KnownText& known) {
    const std::string text(known.text);
    const std::string negative = text == "0" ? text : text[0] == '-' ? text.substr(1) : "-" + text;
    return {{{{"label", ""}, "x"}, {kHornColumn, known.value}},
            {{kAtColumn, "10"},
             {kFigure, known.value},
             {kAngle, -known.value},
             {kLevel, std::nullopt},
             {kFigure, kInf},
             {kLevel, -kInf}},
            text,
            {"10", text, negative, std::nullopt, "inf", "-inf"}};
}

TEST(AnalysisRowsTest, CsvWritesEachNumbersFifteenDigits) {
    Rows rows(described(OutputFormat::Csv));
    std::string expected = "label,A,at,directivity,hpbw_e,sidelobe_e,directivity,sidelobe_e\n";
    for (const KnownText& known : kKnownTexts) {
        const KnownRow row = knownRow(known);
        std::string line = "x," + row.hornText;
        for (const std::optional<std::string>& text : row.analysisTexts) {
            line += "," + text.value_or("");
        }
        for (int twice = 0; twice < 2; ++twice) {
            rows.write(row.horn, row.analysis);
            expected += line + "\n";
        }
    }
    EXPECT_EQ(rows.text(), expected);
}

TEST(AnalysisRowsTest, JsonWritesEachNumbersFifteenDigitsAndNullForAnEmptyFigure) {
    Rows rows(described(OutputFormat::Json));
    std::string expected;
    for (const KnownText& known : kKnownTexts) {
        const KnownRow row = knownRow(known);
        std::string line = R"({"horn":{"label":"x","A":")" + row.hornText + R"("},"analysis":{)";
        for (std::size_t i = 0; i < row.analysis.size(); ++i) {
            const std::optional<std::string>& text = row.analysisTexts[i];
            line += (i > 0 ? "," : "") + ("\"" + std::string(row.analysis[i].column.name) + "\":") +
                    (text ? "\"" + *text + "\"" : "null");
        }
        for (int twice = 0; twice < 2; ++twice) {
            rows.write(row.horn, row.analysis);
            expected += line + "}}\n";
        }
    }
    EXPECT_EQ(rows.text(), expected);
}

// A line of text output: the label in a column of the widest label's width and one more, the
// text, and the unit apart from it.
std::string textLine(std::string_view label, std::size_t widest, std::string_view text,
                     std::string_view unit = "") {
    return "  " + std::string(label) + std::string(widest + 1 - label.size(), ' ') +
           std::string(text) + (unit.empty() ? "" : " " + std::string(unit)) + "\n";
}

TEST(AnalysisRowsTest, TextWritesEachNumberWithItsUnitAndADashForAnEmptyFigure) {
    const MessageLanguageScope english("en");
    Rows rows(described(OutputFormat::Text));
    std::string expected;
    for (const KnownText& known : kKnownTexts) {
        const KnownRow row = knownRow(known);
        // The English names' width is at least 15 letters.
        const std::string block =
            "label=x A=" + row.hornText + "\n" + textLine("at", 15, "10", "GHz") +
            textLine("directivity", 15, row.hornText) +
            textLine("hpbw_e", 15, *row.analysisTexts[2], "deg") + textLine("sidelobe_e", 15, "-") +
            textLine("directivity", 15, "inf") + textLine("sidelobe_e", 15, "-inf", "dB");
        for (int twice = 0; twice < 2; ++twice) {
            rows.write(row.horn, row.analysis);
            expected += (expected.empty() ? "" : "\n") + block;
        }
    }
    EXPECT_EQ(rows.text(), expected);
}

// A decimal separator is quoted where the delimiter is in it or would read as one; a number
// without a decimal separator never needs quotes.
struct SeparatorCase {
    char delimiter;
    std::string separator;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const SeparatorCase& c) {
    return out << "delimiter '" << c.delimiter << "', decimal separator '" << c.separator << "'";
}

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, QuotesANumberOnlyWhereItsSeparatorNeedsQuotes) {
    const SeparatorCase& c = GetParam();
    Rows rows(described(OutputFormat::Csv, c.delimiter, c.separator));
    rows.write({{kHornColumn, 135.0}, {{"B", "mm"}, 104.022840396592}},
               {{kAtColumn, "10,5"}, {kFigure, -9.55969509023422}, {kLevel, 1e-5}});
    const std::string text = rows.text();
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, SeparatorTest,
    ::testing::Values(
        SeparatorCase{',', ",", "135,\"104,022840396592\",\"10,5\",\"-9,55969509023422\",1E-05\n"},
        SeparatorCase{';', ",", "135;104,022840396592;10,5;-9,55969509023422;1E-05\n"},
        SeparatorCase{'\t', ",", "135\t104,022840396592\t10,5\t-9,55969509023422\t1E-05\n"},
        SeparatorCase{',', "\u066B",
                      "135,104\u066B022840396592,\"10,5\",-9\u066B55969509023422,1E-05\n"},
        SeparatorCase{';', ";", "135;\"104;022840396592\";10,5;\"-9;55969509023422\";1E-05\n"},
        SeparatorCase{',', "\"",
                      "135,\"104\"\"022840396592\",\"10,5\",\"-9\"\"55969509023422\","
                      "1E-05\n"}));

// The page builds its CSV from csvLine; the program's rows are the same lines, texts from outside
// quoted alike.
TEST(AnalysisRowsTest, ThePagesCsvLinesAreTheProgramsRows) {
    const std::vector<std::vector<Field>> horns = {
        {{{"note", ""}, "say \"hi\", ok"}, {kHornColumn, 135.0}},
        {{{"note", ""}, "two\nlines"}, {kHornColumn, 136.5}},
        {{{"note", ""}, ""}, {kHornColumn, 136.5}},
    };
    const std::vector<Field> analysis = {
        {kAtColumn, "8.2"}, {kFigure, 1.0 / 3.0}, {kLevel, std::nullopt}, {kAngle, -kInf}};
    for (const std::string separator : {".", ","}) {
        const NumberConventions conventions{.decimalSeparator = separator};
        for (const char delimiter : {',', ';'}) {
            Rows rows(described(OutputFormat::Csv, delimiter, separator));
            std::string lines = csvLine(horns[0], analysis, delimiter, true, conventions);
            for (const std::vector<Field>& horn : horns) {
                rows.write(horn, analysis);
                lines += csvLine(horn, analysis, delimiter, false, conventions);
            }
            EXPECT_EQ(rows.text(), lines) << separator << delimiter;
        }
    }
    EXPECT_EQ(csvLine(horns[0], analysis, ',', false, {}),
              "\"say \"\"hi\"\", ok\",135,8.2,0.333333333333333,,-inf\n");
}

// A horn set once for its rows gives the rows that each written with it gives, in every format;
// its texts are its own once set, and the rows that follow do not see them change.
TEST(AnalysisRowsTest, AHornSetOnceIsWrittenOnEachOfItsRows) {
    const std::vector<Field> band[] = {
        {{kAtColumn, "8"}, {kFigure, 1.5}, {kLevel, std::nullopt}},
        {{kAtColumn, "9"}, {kFigure, 2.5}, {kLevel, -20.0}},
    };
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json, OutputFormat::Text}) {
        const MessageLanguageScope english("en");
        std::string first = "say \"hi\", ok";
        const std::string second = "two\nlines";
        const auto horn = [](const std::string& note, double A) {
            return std::vector<Field>{{{"note", ""}, note}, {kHornColumn, A}};
        };
        Rows each(described(format));
        for (const std::vector<Field>& analysis : band) {
            each.write(horn(first, 135.0), analysis);
        }
        each.write(horn(second, 1e-5), band[0]);

        Rows once(described(format));
        AnalysisRowWriter& writer = once.writer();
        writer.setHorn(horn(first, 135.0));
        first.assign(first.size(), '#');
        for (const std::vector<Field>& analysis : band) {
            writer.write(analysis);
        }
        writer.setHorn(horn(second, 1e-5));
        writer.write(band[0]);
        EXPECT_EQ(once.text(), each.text()) << static_cast<int>(format);
    }
}

// No locale's separator is this long; the rows spell it as formatNumber does.
TEST(AnalysisRowsTest, ADecimalSeparatorTooLongForTheBlocksIsSpelledInFull) {
    const std::string separator(40, '#');
    const NumberConventions conventions{.decimalSeparator = separator};
    Rows rows(described(OutputFormat::Csv, ';', separator));
    const std::vector<Field> analysis = {{kFigure, 2.5}, {kLevel, 1e-30}, {kAngle, 7.0}};
    rows.write({}, analysis);
    rows.write({}, {{kFigure, 0.125}, {kLevel, 1e-30}, {kAngle, 7.0}});
    EXPECT_EQ(rows.text(), "directivity;sidelobe_e;hpbw_e\n2" + separator + "5;1E-30;7\n0" +
                               separator + "125;1E-30;7\n");
    EXPECT_EQ(fieldText(analysis[0], conventions), "2" + separator + "5");
}

// A field's text for the page: the number's, the text given, or nothing.
TEST(AnalysisRowsTest, FieldTextIsTheRowsText) {
    const NumberConventions comma{.decimalSeparator = ","};
    EXPECT_EQ(fieldText({kFigure, 0.1 + 0.2}, comma), "0,3");
    EXPECT_EQ(fieldText({kFigure, -kInf}, comma), "-inf");
    EXPECT_EQ(fieldText({kFigure, std::nullopt}, comma), "");
    EXPECT_EQ(fieldText({kAtColumn, "8.2"}, comma), "8.2");
}

// One writer given rows of other columns, the pattern's after the figures': each row's labels
// and their column's width are its own.
TEST(AnalysisRowsTest, TextLabelsFollowTheColumnsOfEachRow) {
    const MessageLanguageScope english("en");
    Rows rows(described(OutputFormat::Text));
    rows.write({}, {{kAtColumn, "10"}, {{"a_rather_long_name", "dB"}, 1.5}});
    rows.write({}, {{kAtColumn, "10"}, {{"theta", "deg"}, 2.0}, {{"e_plane", "dB"}, -3.0}});
    rows.write({}, {{kAtColumn, "10"}, {{"theta", "deg"}, 3.0}, {{"e_plane", "dB"}, -4.0}});
    // The same names in other units, their texts gone once the row is written; then the row
    // again.
    {
        const std::string theta = "theta";
        const std::string unit = "rad";
        rows.write({}, {{kAtColumn, "10"}, {{theta, unit}, 4.0}, {{"e_plane", "dB"}, -5.0}});
    }
    rows.write({}, {{kAtColumn, "10"}, {{"theta", "rad"}, 5.0}, {{"e_plane", "dB"}, -6.0}});
    EXPECT_EQ(rows.text(),
              "\n" + textLine("at", 18, "10", "GHz") +
                  textLine("a_rather_long_name", 18, "1.5", "dB") + "\n\n" +
                  textLine("at", 15, "10", "GHz") + textLine("theta", 15, "2", "deg") +
                  textLine("e_plane", 15, "-3", "dB") + "\n\n" + textLine("at", 15, "10", "GHz") +
                  textLine("theta", 15, "3", "deg") + textLine("e_plane", 15, "-4", "dB") + "\n\n" +
                  textLine("at", 15, "10", "GHz") + textLine("theta", 15, "4", "rad") +
                  textLine("e_plane", 15, "-5", "dB") + "\n\n" + textLine("at", 15, "10", "GHz") +
                  textLine("theta", 15, "5", "rad") + textLine("e_plane", 15, "-6", "dB"));
}

} // namespace
} // namespace varnoke::tables

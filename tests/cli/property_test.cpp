// For many random designs, what varnoke-calc writes is what the window's Calculate command
// writes through a view for the same input texts: the same result texts, as many of them, and
// the same message when it stops or an entry is wrong.
#include "tables/record_reader.h"
#include "tests/calc/recording_view.h"
#include "tests/cli/cli_harness.h"

#include "calc/calculate_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

// Input texts of every kind the window meets: plain and exponent notation, many digits,
// blanks around, values that stop the calculation, and entries that are no number.
class InputTexts {
public:
    // The seed alone decides the sequence of texts, so a failing design comes back on a rerun with
    // the same standard library.
    InputTexts(std::uint32_t seed, NumberConventions conventions)
        : m_random(seed)
        , m_conventions(std::move(conventions)) {}

    // One draw out of 20 picks the kind: 0 to 3 give the four special kinds, and the other 16 give
    // plain notation, so about 80 percent of entries are ordinary numbers. The fixed texts contain
    // no decimal point and therefore need no separator replaced.
    std::string next(double typicalMagnitude) {
        switch (pick(20)) {
        case 0:
            return pickOf({"", "abc", "10GHz", "1 2", "--1", "1e", "0x10", "nan", "inf"});
        case 1:
            return pickOf({"0", "-0", "-1", "1e-320", "1e308", "135"});
        case 2:
            return " " + plain(typicalMagnitude) + "\t";
        case 3:
            return exponent(typicalMagnitude);
        default:
            return plain(typicalMagnitude);
        }
    }

private:
    std::size_t pick(std::size_t count) {
        // The distribution includes both ends, hence count - 1. A count of zero would wrap to the
        // largest size_t, so callers must pass at least 1.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }
    std::string pickOf(std::initializer_list<const char*> texts) {
        return *(texts.begin() + static_cast<std::ptrdiff_t>(pick(texts.size())));
    }
    double value(double typicalMagnitude) {
        return std::uniform_real_distribution<double>(0.01, 10.0)(m_random) * typicalMagnitude;
    }
    // Turns the point printed by snprintf into the convention's separator: with ",", "12.50"
    // becomes "12,50". A text printed with zero decimals has no point and stays as it is. Digit
    // grouping is never added.
    std::string withSeparator(std::string text) {
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            text.replace(point, 1, m_conventions.decimalSeparator);
        }
        return text;
    }
    // Prints 0 to 17 decimals. With few decimals a small value can round to zero: 0.05 with none
    // becomes "0". The largest magnitude used is 100, so the longest text is about 22 characters
    // and fits the buffer.
    std::string plain(double typicalMagnitude) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(pick(18)),
                      value(typicalMagnitude));
        return withSeparator(buffer);
    }
    std::string exponent(double typicalMagnitude) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(pick(17)),
                      value(typicalMagnitude));
        return withSeparator(buffer);
    }

    std::mt19937 m_random;
    NumberConventions m_conventions;
};

// Every field is quoted, because a decimal comma such as "12,5" would otherwise split into two
// fields. Inner quotes are doubled.
std::string quotedCsvField(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// The order is a, b, freq, gain, and it must match both the CSV header and the arguments of
// setInputs.
struct Design {
    std::array<std::string, 4> inputs;
};

// What the window's command writes for these texts, through the recording view.
RecordingView windowRun(const Design& design, const NumberConventions& conventions) {
    // Each design gets a new view, so the recorded calls belong to that design alone.
    RecordingView view;
    view.setInputs(design.inputs[0], design.inputs[1], design.inputs[2], design.inputs[3]);
    runCalculation(view, conventions);
    return view;
}

// A row holds the 4 inputs at 0 to 3, the 7 results at 4 to 10, the number of results at 11, the
// status at 12 and the message at 13.
void checkAgainstWindow(const Design& design, const std::vector<std::string>& row,
                        const NumberConventions& conventions, std::size_t rowIndex) {
    SCOPED_TRACE("row " + std::to_string(rowIndex) + ": a='" + design.inputs[0] + "' b='" +
                 design.inputs[1] + "' freq='" + design.inputs[2] + "' gain='" + design.inputs[3] +
                 "'");
    const RecordingView view = windowRun(design, conventions);
    const std::vector<RecordingView::Call> writes = view.callsOf(RecordingView::CallKind::Write);
    const std::vector<RecordingView::Call> messages =
        view.callsOf(RecordingView::CallKind::Message);
    // The indexing below relies on this size. A failed assertion leaves only this function, so the
    // caller goes on to the next row.
    ASSERT_EQ(row.size(), 4u + 7u + 3u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(row[i], design.inputs[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        // If the window stopped after 3 writes, fields 4 to 6 must hold those texts, fields 7 to
        // 10 must be empty and field 11 must be "3".
        EXPECT_EQ(row[4 + i], i < writes.size() ? writes[i].text : "") << "result " << i;
    }
    EXPECT_EQ(row[11], std::to_string(writes.size()));
    const bool windowWarned = !messages.empty() && messages.back().icon == MessageIcon::Exclamation;
    EXPECT_EQ(row[13], windowWarned ? messages.back().text : "");
    // A warning without the notice before it is a wrong entry.
    const bool wrongEntry = messages.size() == 1 && windowWarned;
    // A lone warning requires "not_a_number". A notice followed by a warning requires some other
    // non-empty status, and no final warning requires an empty one.
    EXPECT_EQ(row[12] == "not_a_number", wrongEntry);
    EXPECT_EQ(row[12].empty(), !windowWarned);
}

void checkManyDesigns(std::uint32_t seed, const NumberConventions& conventions, bool locale) {
    InputTexts texts(seed, conventions);
    std::vector<Design> designs;
    std::string input = "a,b,freq,gain\r\n";
    for (int i = 0; i < 3000; ++i) {
        // Values run from 0.01 to 10 times the magnitude, so a typical gain lies between 1 and
        // 1000. The braces fix the order of the draws from left to right.
        Design design{{texts.next(10.0), texts.next(5.0), texts.next(10.0), texts.next(100.0)}};
        for (std::size_t field = 0; field < 4; ++field) {
            input += (field > 0 ? "," : "") + quotedCsvField(design.inputs[field]);
        }
        input += "\r\n";
        designs.push_back(design);
    }
    testing::FakeEnvironment environment;
    environment.input = input;
    environment.locale = conventions;
    std::vector<std::string> arguments = {"--input", "-", "--format", "csv"};
    if (locale) {
        arguments.push_back("--locale");
    }
    const testing::RunResult result = environment.run(arguments);
    // Only the usage status is ruled out, since the random rows include entries that are no
    // number.
    EXPECT_NE(result.status, kExitUsage) << result.err;

    testing::StringSource output(result.out);
    RecordReader reader(output);
    Record record;
    ASSERT_TRUE(reader.next(record)); // the header
    for (std::size_t i = 0; i < designs.size(); ++i) {
        // Rows are matched to designs by position, so a missing row ends the whole check.
        ASSERT_TRUE(reader.next(record)) << "row " << i << " missing";
        checkAgainstWindow(designs[i], {record.fields.begin(), record.fields.end()}, conventions,
                           i);
    }
    // The loop reads only as many rows as there are designs, so surplus output would go unnoticed
    // without this.
    EXPECT_FALSE(reader.next(record)) << "more rows than designs";
}

TEST(WindowAgreementTest, RandomDesignsGiveTheWindowsTextsWithoutTheLocale) {
    checkManyDesigns(20261222, NumberConventions{".", ""}, false);
}

// Here the decimal separator is also the CSV delimiter, so the run depends on quoting in both
// input and output.
TEST(WindowAgreementTest, RandomDesignsGiveTheWindowsTextsInAGermanLocale) {
    checkManyDesigns(4711, NumberConventions{",", "."}, true);
}

TEST(WindowAgreementTest, RandomDesignsGiveTheWindowsTextsInAnEnglishLocale) {
    checkManyDesigns(1, NumberConventions{".", ","}, true);
}

} // namespace
} // namespace varnoke::cli

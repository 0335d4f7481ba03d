// The pieces of the tables on their own: exact ranges and value lists, the record reader, the
// evaluator, the gain in decibels and the locale's grouping.
#include "calc/decibels.h"
#include "tables/decimal_range.h"
#include "tables/design_evaluator.h"
#include "tables/record_reader.h"
#include "tables/system_locale.h"
#include "tables/value_list.h"
#include "tests/tables/string_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace varnoke::tables {
namespace {

// --- Exact decimal ranges ---------------------------------------------------------------------

std::vector<std::string> values(std::string_view start, std::string_view stop,
                                std::string_view step,
                                const NumberConventions& conventions = {".", ""}) {
    const DecimalRange range = DecimalRange::parse(start, stop, step, conventions, 1000);
    std::vector<std::string> texts;
    for (std::uint64_t i = 0; i < range.count(); ++i) {
        texts.push_back(range.text(i));
    }
    return texts;
}

TEST(DecimalRangeTest, CarriesAndBorrowsAcrossDigitsAndSigns) {
    EXPECT_EQ(values("9.98", "10.01", "0.01"),
              (std::vector<std::string>{"9.98", "9.99", "10", "10.01"}));
    EXPECT_EQ(values("-1.5", "1.5", "1.5"), (std::vector<std::string>{"-1.5", "0", "1.5"}));
    EXPECT_EQ(values("100", "98", "-1"), (std::vector<std::string>{"100", "99", "98"}));
    EXPECT_EQ(values("+0.05", "0.25", ".1"), (std::vector<std::string>{"0.05", "0.15", "0.25"}));
    EXPECT_EQ(values("1e-2", "3e-2", "1e-2"), (std::vector<std::string>{"0.01", "0.02", "0.03"}));
    EXPECT_EQ(values("2.50", "2.5", "1"), (std::vector<std::string>{"2.5"}));
}

TEST(DecimalRangeTest, GroupSeparatorsAndTheLocalesDecimalSeparator) {
    const NumberConventions german{",", "."};
    EXPECT_EQ(values("1.000", "1.000,5", "0,25", german),
              (std::vector<std::string>{"1000", "1000,25", "1000,5"}));
}

// Each number of a list or range is read as a single number is: full width, native digits,
// groups, the locale's separators; full-width list and range separators as a Chinese input
// method types them.
TEST(ValueListTest, EveryFormOfANumberWorksInListsAndRanges) {
    struct Case {
        const char* typed;
        NumberConventions conventions;
        std::vector<std::string> values;
    };
    const NumberConventions plain{".", ""};
    const NumberConventions german{",", "."};
    const NumberConventions arabic{"٫", "٬", "٠"};
    const NumberConventions hindi{".", ",", "0", 3, 2};
    const Case cases[] = {
        {"１００:２００:１００", plain, {"100", "200"}},
        {"１００：３００：１００", plain, {"100", "200", "300"}},
        {"２２．８６，１０；８:９:１", plain, {"２２．８６", "１０", "8", "9"}},
        {"+1:2:.5", plain, {"1", "1.5", "2"}},
        {" 1e-1 : 3e-1 : 1e-1 ", plain, {"0.1", "0.2", "0.3"}},
        {"1.000,5:1.001,5:0,5;７", german, {"1000,5", "1001", "1001,5", "７"}},
        {"١٫٥:٢٫٥:٠٫٥", arabic, {"1٫5", "2", "2٫5"}},
        {"1,00,000:1,00,002:1", hindi, {"100000", "100001", "100002"}},
    };
    for (const Case& c : cases) {
        const ValueList list = ValueList::parse(c.typed, c.conventions, 1000);
        std::vector<std::string> texts;
        for (std::uint64_t i = 0; i < list.count(); ++i) {
            texts.push_back(list.text(i));
        }
        EXPECT_EQ(texts, c.values) << c.typed;
    }
}

TEST(DecimalRangeTest, CountsUpToTheLimitWithoutListingTheValues) {
    const NumberConventions plain{".", ""};
    EXPECT_EQ(DecimalRange::parse("0", "9999.999", "0.001", plain, 10'000'000).count(),
              10'000'000u);
    EXPECT_THROW(DecimalRange::parse("0", "10000", "0.001", plain, 10'000'000), RangeError);
    EXPECT_THROW(DecimalRange::parse("0", "1e300", "1e-300", plain, 10'000'000), RangeError);
    EXPECT_EQ(DecimalRange::parse("0", "9", "1", plain, 10).count(), 10u);
    EXPECT_THROW(DecimalRange::parse("0", "10", "1", plain, 10), RangeError);
}

TEST(DecimalRangeTest, RefusesBoundsThatAreNoPlainNumbers) {
    const NumberConventions plain{".", ""};
    for (const char* bound : {"", "abc", "1..2", "1e", "0x10", "&H10", "1e99999999", "1e400"}) {
        EXPECT_THROW(DecimalRange::parse(bound, "2", "1", plain, 100), RangeError) << bound;
    }
}

TEST(ExactDecimalTest, KeepsEveryDigitTyped) {
    const std::optional<ExactDecimal> number =
        readExactDecimal(" -0012.3400e-2 ", NumberConventions{".", ""});
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->negative);
    EXPECT_EQ(number->digits, "123400");
    EXPECT_EQ(number->exponent, -6);
    EXPECT_FALSE(readNumericText("1,000", NumberConventions{".", ""}).has_value())
        << "without group separators a comma cannot be read inside a number";
}

// --- Records ----------------------------------------------------------------------------------

// Read in pieces of pieceSize bytes: small ones cut lines, a large one leaves them whole.
std::vector<std::vector<std::string>> readAll(const std::string& text, std::size_t maxBytes,
                                              std::vector<std::string>* problems = nullptr,
                                              std::size_t pieceSize = 5) {
    testing::StringSource source(text, pieceSize);
    RecordReader reader(source, maxBytes);
    std::vector<std::vector<std::string>> records;
    Record record;
    while (reader.next(record)) {
        records.emplace_back(record.fields.begin(), record.fields.end());
        if (problems != nullptr) {
            problems->push_back(record.problem);
        }
    }
    return records;
}

using Records = std::vector<std::vector<std::string>>;

TEST(RecordReaderTest, QuotedFieldsKeepDelimitersQuotesAndLineEnds) {
    EXPECT_EQ(readAll("a,\"b,c\",\"d\"\"e\"\r\n\"f\r\ng\",,\"\"\n", 1000),
              (Records{{"a", "b,c", "d\"e"}, {"f\r\ng", "", ""}}));
    // A quote inside an unquoted field, and a CR inside quotes, are kept as they stand.
    EXPECT_EQ(readAll("x\"y,\"cr\r\"\r\n", 1000), (Records{{"x\"y", "cr\r"}}));
    EXPECT_EQ(readAll("last,line\r", 1000), (Records{{"last", "line"}}));
}

// Lines whose delimiters, quotes and line ends fall on every place of a block of bytes the
// reader may scan at once, whole in its buffer: fields of one to four characters, then either
// nothing more, a quote inside the last field (kept as it stands) or a quoted field holding a
// comma (which only a reader that saw its quote splits right).
TEST(RecordReaderTest, LinesSplitAtEveryDelimiterWhereverItFalls) {
    std::string text;
    Records expected;
    for (std::size_t length = 1; length < 40; ++length) {
        for (const std::string_view tail : {"", "y\"z", ",\"q,r\""}) {
            for (const std::string_view ending : {"\n", "\r\n"}) {
                std::string line;
                std::vector<std::string> fields{""};
                for (std::size_t i = 0; i < length; ++i) {
                    const char c = i % 5 == 4 ? ',' : 'x';
                    line += c;
                    if (c == ',') {
                        fields.emplace_back();
                    } else {
                        fields.back() += c;
                    }
                }
                line += tail;
                if (tail == "y\"z") {
                    fields.back() += tail;
                } else if (!tail.empty()) {
                    fields.emplace_back("q,r");
                }
                text += line;
                text += ending;
                expected.push_back(fields);
            }
        }
    }
    EXPECT_EQ(readAll(text, 1000, nullptr, text.size()), expected);
}

TEST(RecordReaderTest, ALineOfTheLongestLengthIsReadAndOneByteMoreIsNot) {
    for (const std::size_t most : {15u, 16u, 17u, 31u, 32u, 33u}) {
        const std::string fits(most, 'a');
        const std::string tooLong(most + 1, 'b');
        std::vector<std::string> problems;
        const std::string text = fits + "\n" + tooLong + "\nc,d\n";
        const Records records = readAll(text, most, &problems, text.size());
        ASSERT_EQ(records.size(), 3u) << most;
        EXPECT_EQ(records[0], (std::vector<std::string>{fits})) << most;
        EXPECT_EQ(problems[0], "") << most;
        EXPECT_NE(problems[1].find("longer than"), std::string::npos) << most;
        EXPECT_EQ(records[2], (std::vector<std::string>{"c", "d"})) << most;
    }
}

TEST(RecordReaderTest, BlankLinesAreSkippedAndLinesCounted) {
    testing::StringSource source("\n  \r\na\n\n\"b\nc\"\nd\n");
    RecordReader reader(source);
    Record record;
    std::vector<std::int64_t> lines;
    while (reader.next(record)) {
        lines.push_back(record.line);
    }
    EXPECT_EQ(lines, (std::vector<std::int64_t>{3, 5, 7}));
}

TEST(RecordReaderTest, TheFirstLineDecidesTheDelimiter) {
    testing::StringSource tabs("\xEF\xBB\xBF\na\tb,c\n1\t2\n");
    RecordReader reader(tabs);
    EXPECT_EQ(reader.delimiter(), '\t');
    Record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields, (std::vector<std::string_view>{"a", "b,c"}));

    testing::StringSource semicolons("a;b;c,d\n1;2,5;3\n");
    RecordReader semicolonReader(semicolons);
    EXPECT_EQ(semicolonReader.delimiter(), ';');
    // Only what stands outside quotes counts; tabs before the header make it TSV.
    testing::StringSource quotedTab("a,\"b\tc\",d\n");
    EXPECT_EQ(RecordReader(quotedTab).delimiter(), ',');
    testing::StringSource leadingTab("\n\t a,b,c\n");
    EXPECT_EQ(RecordReader(leadingTab).delimiter(), '\t');

    testing::StringSource commas("\xEF\xBB\xBF"
                                 "a,b\n1\t2,3\n");
    RecordReader commaReader(commas);
    EXPECT_EQ(commaReader.delimiter(), ',');
    ASSERT_TRUE(commaReader.next(record));
    EXPECT_EQ(record.fields, (std::vector<std::string_view>{"a", "b"}));
}

TEST(RecordReaderTest, OverlongRecordsAreReportedAndSkippedToTheNextLine) {
    std::vector<std::string> problems;
    const Records records =
        readAll("ok\n\"" + std::string(100, 'x') + "\nafter\n" + std::string(50, 'y') + "\nend", 20,
                &problems);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"ok"}));
    EXPECT_NE(problems[1].find("longer than 20 bytes"), std::string::npos);
    EXPECT_EQ(records[2], (std::vector<std::string>{"after"}));
    EXPECT_NE(problems[3].find("longer than 20 bytes"), std::string::npos);
    EXPECT_EQ(records[4], (std::vector<std::string>{"end"}));
    EXPECT_EQ(problems[4], "");
}

TEST(RecordReaderTest, AQuoteLeftOpenAtTheEndIsReported) {
    std::vector<std::string> problems;
    readAll("a,\"b\nc", 1000, &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "a quoted field is not closed before the end of the input");
}

// --- The gain in decibels and the locale's grouping -------------------------------------------

// --- The evaluator -----------------------------------------------------------------------------

// How a design ended, its gain and its result texts.
std::vector<std::string> shown(const DesignOutcome& outcome) {
    std::vector<std::string> texts = {std::to_string(static_cast<int>(outcome.kind)),
                                      std::to_string(outcome.invalidInput), outcome.gain};
    for (int i = 0; i < outcome.design.resultsDone; ++i) {
        texts.emplace_back(outcome.results[static_cast<std::size_t>(i)]);
    }
    return texts;
}

// What one row gives, from an evaluator that has read nothing before it.
std::vector<std::string> outcomeOfRowAlone(const std::array<std::string_view, kInputCount>& row,
                                           bool gainInDecibels) {
    DesignEvaluator fresh({".", ""}, gainInDecibels);
    DesignOutcome outcome;
    fresh.evaluate(row, outcome);
    return shown(outcome);
}

// The evaluator keeps the readings of texts that are no plain numbers and of gains in decibels,
// and reads plain numbers afresh: rows that switch between the two, repeat a kept text after
// plain ones or hold no number must give what each row gives on its own.
TEST(DesignEvaluatorTest, RowsGiveWhatTheyGiveAloneWhateverCameBefore) {
    using Row = std::array<std::string_view, kInputCount>;
    const std::vector<Row> rows = {
        {"22.86", "10.16", "10", "100"},    {"２２．８６", "10.16", "10", "100"},
        {"22.86", " 10.16", "10", "100"},   {"２２．８６", "10.16", "10", "20"},
        {"x", "10.16", "10", "100"},        {"２２．８６", "1,016e-2", "10", "100"},
        {"22.86", "10.16", "１０", "２０"}, {"22.86", "10.16", "0", "20"},
        {"22.86", "10.16", "10", "-3"},     {"22.86", "10.16", "10", "2e1"},
        {"22.86", "10.16", "10", ""},       {"２２．８６", "10.16", "10", "20"},
    };
    for (const bool gainInDecibels : {false, true}) {
        DesignEvaluator evaluator({".", ""}, gainInDecibels);
        for (const Row& row : rows) {
            DesignOutcome outcome;
            evaluator.evaluate(row, outcome);
            EXPECT_EQ(shown(outcome), outcomeOfRowAlone(row, gainInDecibels))
                << row[0] << " " << row[1] << " " << row[2] << " " << row[3]
                << (gainInDecibels ? " dB" : "");
        }
    }
}

TEST(GainInDecibelsTest, ShortestTextReadsBackAsTheSameDouble) {
    for (const char* decibels : {"-3", "0", "3", "20", "21.5", "33.3"}) {
        const double gain = gainFromDecibels(decibels, {".", ""});
        EXPECT_EQ(gain, varnoke::gainFromDecibels(decibels)) << decibels;
        for (const NumberConventions& conventions :
             {NumberConventions{".", ""}, NumberConventions{",", "."}}) {
            EXPECT_EQ(readNumericText(shortestText(gain, conventions), conventions), gain)
                << shortestText(gain, conventions);
        }
    }
    EXPECT_EQ(shortestText(gainFromDecibels("20", {".", ""}), {".", ""}), "100");
}

// The level is the decimal as the user typed it in any form the reader takes, not a double.
TEST(GainInDecibelsTest, TakesTheDecimalTypedInEveryForm) {
    struct Case {
        const char* typed;
        NumberConventions conventions;
        const char* decimal;
    };
    const Case cases[] = {
        {"20.5", {".", ""}, "20.5"},
        {"２０．５", {".", ""}, "20.5"},
        {" +20.5e0 ", {".", ""}, "20.5"},
        {".5", {".", ""}, "0.5"},
        {"-5.", {".", ""}, "-5"},
        {"20,5", {",", "."}, "20.5"},
        {"1.000,25", {",", "."}, "1000.25"},
        {"٢٠٫٥", {"٫", "٬", "٠"}, "20.5"},
        {"0.30000000000000000000000000001", {".", ""}, "0.30000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gainFromDecibels(c.typed, c.conventions),
                  varnoke::gainFromDecibels(c.decimal).value())
            << c.typed;
    }
    EXPECT_TRUE(std::isnan(gainFromDecibels("20 dB", {".", ""})));
    // 20.5 dB is 112.20184543019634, which pow(10, 20.5 / 10) misses by one ulp.
    EXPECT_EQ(gainFromDecibels("20.5", {".", ""}), 112.20184543019634);
}

TEST(PosixGroupingTest, GroupSizesFromTheLocalesGroupingString) {
    struct Case {
        std::string grouping;
        std::string separator;
        int primary;
        int secondary;
    };
    const std::vector<Case> cases = {
        {"\3\3", ",", 3, 3}, {"\3", ",", 3, 3},
        {"\3\2", ",", 3, 2}, {std::string("\3") + static_cast<char>(CHAR_MAX), ",", 3, 3},
        {"", "", 3, 3},      {std::string(1, static_cast<char>(CHAR_MAX)), "", 3, 3},
    };
    for (const Case& c : cases) {
        NumberConventions conventions{".", ","};
        applyPosixGrouping(c.grouping, conventions);
        EXPECT_EQ(conventions.groupSeparator, c.separator);
        EXPECT_EQ(conventions.primaryGroupSize, c.primary);
        EXPECT_EQ(conventions.secondaryGroupSize, c.secondary);
    }
}

} // namespace
} // namespace varnoke::tables

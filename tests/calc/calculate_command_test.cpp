/*
 * Drives the calculate command, runCalculation, against a recording view and checks which fields
 * it reads, what it writes and what it tells the user, in order. A test fills the input fields,
 * runs the command and compares the recorded calls, mostly as lines of text built by the helpers
 * at the top. Text that is no number must end in one warning and no writes, while numbers that
 * cannot be computed with give the notice, the results reached so far and then a reason. Calls
 * pile up over runs on one view, so a test that runs twice either clears them or expects both
 * sets. The last tests tie the command to its tables of inputs and results.
 */
#include "calc/calculate_command.h"
#include "calc/result_names.h"
#include "tests/calc/recording_view.h"
#include "tests/calc/sample_conventions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace varnoke {
namespace {

// The recorded calls as lines of text, so that a whole sequence compares in one assertion.
std::string describe(const RecordingView::Call& call) {
    // The number in the line is the enumerator's value, so the expected texts below hold only
    // while FieldId keeps the numbers 1 to 11.
    const std::string field = "Text" + std::to_string(static_cast<int>(call.field));
    switch (call.kind) {
    case RecordingView::CallKind::Read:
        return "read " + field;
    case RecordingView::CallKind::Write:
        return "write " + field + " " + call.text;
    // Messages leave the switch for the return below, which tells the two kinds apart by icon:
    // anything but Information becomes "warn".
    case RecordingView::CallKind::Message:
        break;
    }
    return (call.icon == MessageIcon::Information ? "info " : "warn ") + call.text;
}

std::vector<std::string> describe(const std::vector<RecordingView::Call>& calls) {
    std::vector<std::string> lines;
    for (const RecordingView::Call& call : calls) {
        lines.push_back(describe(call));
    }
    return lines;
}

// Reads, writes and messages together, for checks on how they interleave; writesOf drops the other
// kinds.
std::vector<std::string> callsOf(const RecordingView& view) {
    return describe(view.calls);
}

std::vector<std::string> writesOf(const RecordingView& view) {
    return describe(view.callsOf(RecordingView::CallKind::Write));
}

// Returned as calls rather than lines because a line leaves out the title, which the tests check
// as well. The vector is a fresh copy each time, so its size is asserted before an element is
// indexed.
std::vector<RecordingView::Call> messagesOf(const RecordingView& view) {
    return view.callsOf(RecordingView::CallKind::Message);
}

// Carries the "info " prefix so that it equals a line made by describe, not the bare message text.
const std::string kNotice = "info 程序中增益指标输入为无量纲的呦~~别搞错了喔~~";

// The order is part of the expectation: Text7 comes after Text8 and Text9, so sorting these lines
// by field number would break the tests. Each line must match the written text to the last digit.
const std::vector<std::string> kWorkedExampleWrites = {
    "write Text5 135",
    "write Text6 104.022840396592",
    "write Text8 202.5",
    "write Text9 180.345855402915",
    "write Text7 168.21",
    "write Text10 1.08627103856706",
    "write Text11 162.731321095759",
};

TEST(RunCalculationTest, WorkedExampleShowsTheNoticeThenWritesInComputationOrder) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);

    // All four reads come before the notice, and the notice before the first write, so the user is
    // told about the gain's unit before any result changes.
    const std::vector<std::string> expected = {"read Text1",
                                               "read Text2",
                                               "read Text3",
                                               "read Text4",
                                               kNotice,
                                               kWorkedExampleWrites[0],
                                               kWorkedExampleWrites[1],
                                               kWorkedExampleWrites[2],
                                               kWorkedExampleWrites[3],
                                               kWorkedExampleWrites[4],
                                               kWorkedExampleWrites[5],
                                               kWorkedExampleWrites[6]};
    EXPECT_EQ(callsOf(view), expected);
    ASSERT_EQ(messagesOf(view).size(), 1u);
    EXPECT_EQ(messagesOf(view)[0].title, "------温馨提示------");
    EXPECT_EQ(messagesOf(view)[0].icon, MessageIcon::Information);
}

// One set of inputs with the prompt it must raise. The name becomes the suffix of the test's name,
// so it must be unique in the suite and hold only letters, digits and underscores.
struct InvalidCase {
    const char* name;
    const char* a;
    const char* b;
    const char* freq;
    const char* gain;
    const char* warning;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure;
// without it the struct would appear as raw bytes.
void PrintTo(const InvalidCase& c, std::ostream* out) {
    *out << c.name;
}

class RunCalculationInvalidTest : public testing::TestWithParam<InvalidCase> {};

TEST_P(RunCalculationInvalidTest, WarnsAboutTheFirstBadFieldOnly) {
    const InvalidCase& c = GetParam();
    RecordingView view;
    view.setInputs(c.a, c.b, c.freq, c.gain);
    // A result left from before makes an unwanted write or clearing visible: Text5 must still say
    // "old" afterwards.
    view.fields[FieldId::Text5] = "old";
    runCalculation(view);

    ASSERT_EQ(messagesOf(view).size(), 1u);
    EXPECT_EQ(messagesOf(view)[0].text, c.warning);
    EXPECT_EQ(messagesOf(view)[0].title, "------温馨提示------");
    EXPECT_EQ(messagesOf(view)[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(writesOf(view).empty());
    EXPECT_EQ(view.fields[FieldId::Text5], "old");
}

// The checks go in the order a, b, freq, gain. AllEmpty has four bad fields and names only a;
// SecondOfSeveral has a good a and three bad fields after it, and names only b. The two cases with
// huge exponents are well-formed numbers, but too large for a double, so they count as bad input
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunCalculationInvalidTest,
    testing::Values(InvalidCase{"AllEmpty", "", "", "", "", "长边（a）输入有误，请检查！"},
                    InvalidCase{"SecondOfSeveral", "22.86", "x", "", "",
                                "宽边（b）输入有误，请检查！"},
                    InvalidCase{"FrequencyWithUnit", "22.86", "10.16", "10GHz", "100",
                                "工作频率（Freq）输入有误，请检查！"},
                    InvalidCase{"GainInDecibels", "22.86", "10.16", "10", "20dB",
                                "增益指标（Gain）输入有误，请检查！"},
                    InvalidCase{"OverflowingNumber", "22.86", "10.16", "10", "1e999",
                                "增益指标（Gain）输入有误，请检查！"},
                    InvalidCase{"HugeExponent", "1e99999999999", "10.16", "10", "100",
                                "长边（a）输入有误，请检查！"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(RunCalculationTest, EmbeddedNulCharacterIsNotANumber) {
    RecordingView view;
    // The octal escape ends after three digits, so the text is '1', NUL, '2'. The explicit length
    // 3 keeps it whole; built from the pointer alone it would stop at the NUL and become "1", a
    // valid number.
    view.setInputs(std::string("1\0002", 3), "10.16", "10", "100");
    runCalculation(view);
    ASSERT_EQ(messagesOf(view).size(), 1u);
    EXPECT_EQ(messagesOf(view)[0].text, "长边（a）输入有误，请检查！");
}

TEST(RunCalculationTest, AFailedClickLeavesTheEarlierResults) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);
    // A copy, not a reference, or the second run would be compared with itself.
    const auto resultsBefore = view.fields;

    view.fields[FieldId::Text3] = "";
    // Drops the first run's calls, whose seven writes would otherwise fail the check that the
    // second run writes nothing.
    view.calls.clear();
    runCalculation(view);
    EXPECT_TRUE(writesOf(view).empty());
    for (int id = 5; id <= 11; ++id) {
        EXPECT_EQ(view.fields[static_cast<FieldId>(id)],
                  resultsBefore.at(static_cast<FieldId>(id)));
    }
}

TEST(RunCalculationTest, ClickingTwiceRepeatsNoticeAndWrites) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);
    runCalculation(view);
    EXPECT_EQ(messagesOf(view).size(), 2u);
    std::vector<std::string> twice = kWorkedExampleWrites;
    // The range comes from the constant, not from twice itself, because inserting may reallocate
    // the vector and invalidate iterators into it.
    twice.insert(twice.end(), kWorkedExampleWrites.begin(), kWorkedExampleWrites.end());
    EXPECT_EQ(writesOf(view), twice);
}

// Inputs that all read as numbers but stop the computation part way: writes holds the lines
// expected before the stop, and reason the warning that ends the run. The b input is the same in
// every case, so it is not a field here.
struct StopCase {
    const char* name;
    const char* a;
    const char* freq;
    const char* gain;
    std::vector<std::string> writes;
    const char* reason;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class RunCalculationStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(RunCalculationStopTest, WritesWhatWasComputedAndSaysWhy) {
    const StopCase& c = GetParam();
    RecordingView view;
    view.setInputs(c.a, "10.16", c.freq, c.gain);
    runCalculation(view);

    EXPECT_EQ(writesOf(view), c.writes);
    // Two messages, unlike the single one for unreadable text: the inputs passed the check, so the
    // notice is shown before the computation finds its obstacle.
    ASSERT_EQ(messagesOf(view).size(), 2u);
    EXPECT_EQ(messagesOf(view)[0].icon, MessageIcon::Information);
    EXPECT_EQ(messagesOf(view)[1].text, c.reason);
    EXPECT_EQ(messagesOf(view)[1].title, "------温馨提示------");
    EXPECT_EQ(messagesOf(view)[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(callsOf(view).back(), "warn " + std::string(c.reason)) << "the reason comes last";
}

// How many lines are written depends on where the computation stops. An a of 135 equals the Text5
// result, so Text7 comes out as 0 and the run ends before Text10 and Text11. For Overflow, Text5
// varies inversely with the frequency (135 at 10, 900 at 1.5), so at 1e-307 it would be about
// 1.35e310, beyond the largest double of about 1.8e308, and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunCalculationStopTest,
    testing::Values(StopCase{"ZeroFrequency",
                             "22.86",
                             "0",
                             "100",
                             {},
                             "工作频率（Freq）不能为 0，结果未更新，请检查！"},
                    StopCase{"NegativeGain",
                             "22.86",
                             "10",
                             "-5",
                             {},
                             "增益指标（Gain）不能为负数，结果未更新，请检查！"},
                    StopCase{"ZeroGain",
                             "22.86",
                             "10",
                             "0",
                             {"write Text5 0"},
                             "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！"},
                    StopCase{"ApertureEqualsWaveguide",
                             "135",
                             "10",
                             "100",
                             {"write Text5 135", "write Text6 104.022840396592",
                              "write Text8 202.5", "write Text9 180.345855402915", "write Text7 0"},
                             "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！"},
                    StopCase{"Overflow",
                             "22.86",
                             "1e-307",
                             "100",
                             {},
                             "数值超出计算范围，未算出的结果未更新，请检查！"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(RunCalculationTest, ComputesWithTheNumberTheCheckRead) {
    // "1,000" passes as a thousand where the comma groups digits; computing with its leading
    // number 1 instead would be a silently wrong result.
    RecordingView grouped;
    grouped.setInputs("22.86", "10.16", "10", "1,000");
    RecordingView plain;
    plain.setInputs("22.86", "10.16", "10", "1000");
    runCalculation(grouped);
    runCalculation(plain);
    EXPECT_EQ(writesOf(grouped), writesOf(plain));

    RecordingView commaDecimal;
    commaDecimal.setInputs("22,86", "10,16", "1,5", "100");
    RecordingView periodDecimal;
    periodDecimal.setInputs("22.86", "10.16", "1.5", "100");
    // The first convention is the decimal separator and the second the group separator, so "22,86"
    // means 22.86 here.
    runCalculation(commaDecimal, NumberConventions{",", "."});
    runCalculation(periodDecimal);
    // Without this count, two runs that wrote nothing would agree in the loop below.
    ASSERT_EQ(writesOf(commaDecimal).size(), 7u);
    EXPECT_EQ(commaDecimal.fields[FieldId::Text5], "900");
    for (int id = 5; id <= 11; ++id) {
        // The period run is the reference: the two results may differ in the decimal separator and
        // in nothing else.
        std::string expected = periodDecimal.fields[static_cast<FieldId>(id)];
        std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(commaDecimal.fields[static_cast<FieldId>(id)], expected) << "Text" << id;
    }
}

// The worked example's four numbers as typed under some conventions. Each input must still mean
// 22.86, 10.16, 10 or 100, since the expected results are derived from the worked example's.
struct TypedExample {
    const char* name;
    NumberConventions conventions;
    std::array<const char*, 4> inputs; // a, b, freq, gain
};

void PrintTo(const TypedExample& c, std::ostream* out) {
    *out << c.name;
}

class TypedWorkedExampleTest : public testing::TestWithParam<TypedExample> {};

TEST_P(TypedWorkedExampleTest, GivesTheWorkedResultsInASCIIDigits) {
    const TypedExample& c = GetParam();
    RecordingView view;
    view.setInputs(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
    runCalculation(view, c.conventions);

    std::vector<std::string> expected;
    for (const std::string& write : kWorkedExampleWrites) {
        const std::size_t point = write.find('.');
        // Only the decimal separator changes, and the digits stay ASCII whatever was typed: with a
        // comma, "write Text8 202.5" becomes "write Text8 202,5", while "write Text5 135" has no
        // point and stays as it is. The separator is spliced in as a string because it may take
        // several bytes in UTF-8.
        expected.push_back(point == std::string::npos
                               ? write
                               : write.substr(0, point) + c.conventions.decimalSeparator +
                                     write.substr(point + 1));
    }
    EXPECT_EQ(writesOf(view), expected);
}

// Several cases mix forms within one number or across the inputs, such as "1۰" with an ASCII and a
// Persian digit, or an ASCII period between Arabic digits. The grouped gains begin with zeros so
// that they show the grouping yet still mean 100: "0,00,100" has groups of one, two and three
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedWorkedExampleTest,
    testing::Values(
        TypedExample{"FullWidth", {}, {"２２．８６", "１０．１６", "１０", "１００"}},
        TypedExample{"IdeographicFullStop", {}, {"22。86", "１０。１６", "1e1", "１Ｅ２"}},
        TypedExample{"PastedLines", {}, {"22.86\n", "10.16\r\n", "\u300010\u3000", "100\r"}},
        TypedExample{"ArabicDigits", samples::kArabicDigits, {"٢٢٫٨٦", "١٠.١٦", "١٠", "١٠٠"}},
        TypedExample{"PersianDigits", samples::kPersianDigits, {"۲۲٫۸۶", "۱۰.۱۶", "1۰", "۱۰۰"}},
        TypedExample{"BengaliDigits", samples::kBengaliDigits, {"২২.৮৬", "১০.১৬", "১০", "১০০"}},
        TypedExample{
            "IndianGroups", samples::kIndianGrouping, {"22.86", "10.16", "10", "0,00,100"}},
        TypedExample{
            "FrenchSpaces", samples::kNarrowSpaceGrouping, {"22,86", "10,16", "10", "0 000 100"}}),
    [](const testing::TestParamInfo<TypedExample>& info) { return info.param.name; });

TEST(RunCalculationTest, AMegabyteTextIsWarnedAboutQuickly) {
    RecordingView view;
    // The only bad character follows 1,048,576 digits, so the text cannot be rejected from its
    // beginning.
    view.setInputs(std::string(1 << 20, '7') + "x", "10.16", "10", "100");
    runCalculation(view);
    ASSERT_EQ(messagesOf(view).size(), 1u);
    EXPECT_EQ(messagesOf(view)[0].text, "长边（a）输入有误，请检查！");

    RecordingView digits;
    // Every character is a digit here, but the value is near 7.8e1048575, far past a double's
    // range, so the same prompt appears as for text that is no number.
    digits.setInputs(std::string(1 << 20, '7'), "10.16", "10", "100");
    runCalculation(digits);
    ASSERT_EQ(messagesOf(digits).size(), 1u);
    EXPECT_EQ(messagesOf(digits)[0].text, "长边（a）输入有误，请检查！") << "too large a number";
}

// --- The tables of the inputs and results, which the command reads --------------------------

// The worked example's texts, in the inputs table's order.
const std::array<std::string, kHornInputCount> kWorkedExampleTexts = {"22.86", "10.16", "10",
                                                                      "100"};

// Places each text through the inputs table instead of setInputs, so the rows decide which field
// receives it.
RecordingView viewOfTexts(const std::array<std::string, kHornInputCount>& texts) {
    RecordingView view;
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        view.fields[kInputColumns[i].field] = texts[i];
    }
    return view;
}

TEST(ColumnTableTest, TheCommandReadsEachInputFromItsRowsFieldAndWritesEachResultToItsRows) {
    RecordingView view = viewOfTexts(kWorkedExampleTexts);
    runCalculation(view);
    const HornDesign design = designHorn(hornInputs({22.86, 10.16, 10, 100}));
    // The comparison below needs every result computed; a design that stopped early would leave
    // some members without a meaningful value.
    ASSERT_EQ(design.resultsDone, kHornResultCount);
    std::vector<std::string> expected;
    for (const ResultColumn& result : kResultColumns) {
        // Each row holds a pointer to a member of HornDesign, so design.*result.value picks that
        // row's result.
        expected.push_back("write Text" + std::to_string(static_cast<int>(result.field)) + " " +
                           formatNumber(design.*result.value));
    }
    EXPECT_EQ(writesOf(view), expected);
    // The literal lines are needed as well: a wrong field in a row would alter both the command's
    // writes and the list built above, and those two would still agree.
    EXPECT_EQ(writesOf(view), kWorkedExampleWrites);
}

TEST(ColumnTableTest, AnInputThatIsNoNumberGetsItsRowsPrompt) {
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        std::array<std::string, kHornInputCount> texts = kWorkedExampleTexts;
        // One bad input at a time, with the other three valid, so the prompt can only come from
        // row i.
        texts[i] = "x";
        RecordingView view = viewOfTexts(texts);
        runCalculation(view);
        const std::vector<RecordingView::Call> messages = messagesOf(view);
        ASSERT_EQ(messages.size(), 1u) << kInputColumns[i].name;
        EXPECT_EQ(messages[0].text, kInputColumns[i].invalidPrompt);
        EXPECT_EQ(invalidInputPrompt(kInputColumns[i].field), kInputColumns[i].invalidPrompt);
        EXPECT_TRUE(writesOf(view).empty());
    }
}

TEST(ColumnTableTest, EveryFieldOfTheWindowIsInOneRow) {
    std::vector<int> fields;
    for (const InputColumn& input : kInputColumns) {
        fields.push_back(static_cast<int>(input.field));
    }
    for (const ResultColumn& result : kResultColumns) {
        fields.push_back(static_cast<int>(result.field));
    }
    std::sort(fields.begin(), fields.end());
    // After sorting, a field used twice or left out shows up: Text7 in two rows and Text8 in none
    // would give 7, 7, 9. The loops over 5 to 11 above rely on these numbers.
    EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

} // namespace
} // namespace varnoke

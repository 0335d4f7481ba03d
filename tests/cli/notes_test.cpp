// The notes a run writes beside its results: each slip once a run, in the user's language, with
// the output and the exit status those of the same run under --quiet, which writes no note.
#include "cli/notes.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varnoke::cli {
namespace {

using testing::FakeEnvironment;
using testing::RunResult;

// Three rows of designs, the second and third below WR-90's cut-off, the last with no side.
const char* const kBatch = "a,b,freq,gain\n"
                           "22.86,10.16,10,100\n"
                           "22.86,10.16,5,100\n"
                           "22.86,10.16,4,100\n"
                           "-1,10.16,10,100\n";

struct NoteCase {
    const char* name;
    std::vector<std::string> arguments;
    // The notes, in the order written, in English and in Chinese.
    std::vector<std::string> english;
    std::vector<std::string> chinese;
    int status = kExitComplete;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

RunResult runIn(const std::string& language, const std::vector<std::string>& arguments) {
    FakeEnvironment environment;
    environment.language = language;
    environment.input = kBatch;
    return environment.run(arguments);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        found.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

std::vector<std::string> notesIn(const std::string& err, const std::string& prefix) {
    std::vector<std::string> notes;
    for (const std::string& line : lines(err)) {
        if (line.starts_with(prefix)) {
            notes.push_back(line);
        }
    }
    return notes;
}

const std::string kEnglishNote = "varnoke-calc: note: ";
const std::string kChineseNote = "varnoke-calc: 提示：";

class NoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTest, IsWrittenOnceInTheUsersLanguage) {
    const NoteCase& c = GetParam();
    const RunResult english = runIn("en", c.arguments);
    EXPECT_EQ(english.status, c.status) << english.err;
    EXPECT_EQ(notesIn(english.err, kEnglishNote), c.english) << english.err;
    const RunResult chinese = runIn("zh", c.arguments);
    EXPECT_EQ(notesIn(chinese.err, kChineseNote), c.chinese) << chinese.err;
}

TEST_P(NoteTest, ChangesNeitherTheOutputNorTheStatusAndQuietKeepsItBack) {
    const NoteCase& c = GetParam();
    std::vector<std::string> quietArguments = c.arguments;
    quietArguments.push_back("--quiet");
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        const RunResult noted = runIn(language, c.arguments);
        const RunResult quiet = runIn(language, quietArguments);
        EXPECT_EQ(quiet.out, noted.out);
        EXPECT_EQ(quiet.status, noted.status);
        // Every line but the notes is still written.
        std::string kept;
        for (const std::string& line : lines(noted.err)) {
            if (!line.starts_with(kEnglishNote) && !line.starts_with(kChineseNote)) {
                kept += line + "\n";
            }
        }
        EXPECT_EQ(quiet.err, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slips, NoteTest,
    ::testing::Values(
        // Two designs, a = 22 and a = 86, the second's guide too wide for 10 GHz.
        NoteCase{"decimal_comma",
                 {"--a", "22,86", "--b", "10.16", "--freq", "10", "--gain", "100"},
                 {kEnglishNote + "--a 22,86 is a list of two values, 22 and 86; for 22.86 write "
                                 "a point, or give --locale to read numbers with the locale's "
                                 "decimal comma",
                  kEnglishNote + "design 2: 10 GHz is above the TE20 cut-off of the 86 by 10.16 "
                                 "mm guide, where TE20 travels beside TE10; it carries TE10 alone "
                                 "from 1.743 to 3.486 GHz"},
                 {kChineseNote + "--a 22,86 是 22 和 86 两个值的列表；要写 22.86 "
                                 "请用小数点，或加上 --locale，按区域设置的小数逗号读数",
                  kChineseNote + "第 2 个设计：10 GHz 高于 86 × 10.16 mm 波导 TE20 "
                                 "模的截止频率，TE20 模与 TE10 模一同传播；该波导只传 TE10 "
                                 "模的频段是 1.743 到 3.486 GHz"}},
        NoteCase{"below_cutoff",
                 {"--waveguide", "WR-90", "--freq", "5", "--gain", "100"},
                 {kEnglishNote + "5 GHz is below the TE10 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where no wave travels down it; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "5 GHz 低于 22.86 × 10.16 mm 波导 TE10 "
                                 "模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 "
                                 "6.557 到 13.11 GHz"}},
        NoteCase{"above_te20",
                 {"--waveguide", "WR-90", "--freq", "14", "--gain", "100"},
                 {kEnglishNote + "14 GHz is above the TE20 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where TE20 travels beside TE10; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 "
                                 "模与 TE10 模一同传播；该波导只传 TE10 模的频段是 6.557 到 "
                                 "13.11 GHz"}},
        // b > a/2: TE01 comes before TE20.
        NoteCase{"above_te01",
                 {"--a", "20", "--b", "15", "--freq", "12", "--gain", "100"},
                 {kEnglishNote + "12 GHz is above the TE01 cut-off of the 20 by 15 mm guide, "
                                 "where TE01 travels beside TE10; it carries TE10 alone from "
                                 "7.495 to 9.993 GHz"},
                 {kChineseNote + "12 GHz 高于 20 × 15 mm 波导 TE01 模的截止频率，TE01 模与 "
                                 "TE10 模一同传播；该波导只传 TE10 模的频段是 7.495 到 9.993 "
                                 "GHz"}},
        NoteCase{"side_not_positive",
                 {"--a", "-22.86", "--b", "10.16", "--freq", "10", "--gain", "100"},
                 {kEnglishNote + "a = -22.86 mm is a side of zero or less: the results are the "
                                 "window's, but no horn is built from them"},
                 {kChineseNote + "边长 a = -22.86 mm 不大于 0：结果与窗口算出的相同，"
                                 "但这样的尺寸做不出喇叭"}},
        // Twelve designs, four below the band and one above: each note once.
        NoteCase{"sweep_once_a_run",
                 {"--waveguide", "WR-90", "--freq", "3:14:1", "--gain", "100", "--format", "csv"},
                 {kEnglishNote + "design 1: 3 GHz is below the TE10 cut-off of the 22.86 by "
                                 "10.16 mm guide, where no wave travels down it; it carries TE10 "
                                 "alone from 6.557 to 13.11 GHz",
                  kEnglishNote + "design 12: 14 GHz is above the TE20 cut-off of the 22.86 by "
                                 "10.16 mm guide, where TE20 travels beside TE10; it carries "
                                 "TE10 alone from 6.557 to 13.11 GHz"},
                 {kChineseNote + "第 1 个设计：3 GHz 低于 22.86 × 10.16 mm 波导 TE10 "
                                 "模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 "
                                 "6.557 到 13.11 GHz",
                  kChineseNote + "第 12 个设计：14 GHz 高于 22.86 × 10.16 mm 波导 TE20 "
                                 "模的截止频率，TE20 模与 TE10 模一同传播；该波导只传 TE10 "
                                 "模的频段是 6.557 到 13.11 GHz"}},
        NoteCase{"batch_once_a_run",
                 {"--input", "-", "--format", "json"},
                 {kEnglishNote + "row 3: 5 GHz is below the TE10 cut-off of the 22.86 by 10.16 "
                                 "mm guide, where no wave travels down it; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz",
                  kEnglishNote + "row 5: a = -1 mm is a side of zero or less: the results are "
                                 "the window's, but no horn is built from them"},
                 {kChineseNote + "第 3 行：5 GHz 低于 22.86 × 10.16 mm 波导 TE10 "
                                 "模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 "
                                 "6.557 到 13.11 GHz",
                  kChineseNote + "第 5 行：边长 a = -1 mm 不大于 0：结果与窗口算出的相同，"
                                 "但这样的尺寸做不出喇叭"}},
        // The analysis refuses a horn of no side and a frequency below the cut-off; above the
        // next mode it analyses what the model gives.
        NoteCase{"analysed_above_te20",
                 {"--waveguide", "WR-90", "--freq", "10", "--gain", "100", "--analyze", "--at",
                  "9:14:5"},
                 {kEnglishNote + "14 GHz is above the TE20 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where TE20 travels beside TE10; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 "
                                 "模与 TE10 模一同传播；该波导只传 TE10 模的频段是 6.557 到 "
                                 "13.11 GHz"}},
        NoteCase{"given_horn_above_te20",
                 {"--a", "22.86", "--b", "10.16", "--aperture", "135,104", "--flare", "300", "--at",
                  "14"},
                 {kEnglishNote + "14 GHz is above the TE20 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where TE20 travels beside TE10; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 "
                                 "模与 TE10 模一同传播；该波导只传 TE10 模的频段是 6.557 到 "
                                 "13.11 GHz"}},
        // The file is built all the same, the note beside it.
        NoteCase{"exported_below_cutoff",
                 {"--waveguide", "WR-90", "--freq", "5", "--gain", "100", "--export", "stl",
                  "--output", "-"},
                 {kEnglishNote + "5 GHz is below the TE10 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where no wave travels down it; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "5 GHz 低于 22.86 × 10.16 mm 波导 TE10 "
                                 "模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 "
                                 "6.557 到 13.11 GHz"}},
        // A job refuses a frequency below the cut-off; above the next mode it sizes the horn.
        NoteCase{"job_above_te20",
                 {"--waveguide", "WR-90", "--freq", "14", "--gain", "100", "--exact"},
                 {kEnglishNote + "14 GHz is above the TE20 cut-off of the 22.86 by 10.16 mm "
                                 "guide, where TE20 travels beside TE10; it carries TE10 alone "
                                 "from 6.557 to 13.11 GHz"},
                 {kChineseNote + "14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 "
                                 "模与 TE10 模一同传播；该波导只传 TE10 模的频段是 6.557 到 "
                                 "13.11 GHz"}},
        // A dish's focal ratio of 0 and one of 45; the first is refused.
        NoteCase{"decimal_comma_job",
                 {"--waveguide", "WR-90", "--freq", "10", "--dish", "0,45"},
                 {kEnglishNote + "--dish 0,45 is a list of two values, 0 and 45; for 0.45 write "
                                 "a point, or give --locale to read numbers with the locale's "
                                 "decimal comma"},
                 {kChineseNote + "--dish 0,45 是 0 和 45 两个值的列表；要写 0.45 "
                                 "请用小数点，或加上 --locale，按区域设置的小数逗号读数"},
                 kExitStopped},
        // A decimal comma before a usage error: the note, then the error.
        NoteCase{"decimal_comma_before_an_error",
                 {"--waveguide", "WR-90", "--freq", "10,5", "--gain", "100", "--export", "stl",
                  "--output", "-"},
                 {kEnglishNote + "--freq 10,5 is a list of two values, 10 and 5; for 10.5 write "
                                 "a point, or give --locale to read numbers with the locale's "
                                 "decimal comma"},
                 {kChineseNote + "--freq 10,5 是 10 和 5 两个值的列表；要写 10.5 "
                                 "请用小数点，或加上 --locale，按区域设置的小数逗号读数"},
                 kExitUsage}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs that are no slip get no note.
TEST(NoteTest, NoneWhereNothingIsAmiss) {
    const std::vector<std::vector<std::string>> runs = {
        testing::kWorkedExample,
        // Three items, four decimals, or a first item that is no whole part.
        {"--a", "22.86", "--b", "10.16", "--freq", "8,10,12", "--gain", "100"},
        {"--waveguide", "WR-90", "--freq", "10", "--gain", "100,1000"},
        {"--waveguide", "WR-90", "--freq", "10", "--gain", "100;5.5"},
        // Joined, outside the plausible range: a gain of 1.5, or of 80.5 dB.
        {"--waveguide", "WR-90", "--freq", "10", "--gain", "1,5"},
        {"--waveguide", "WR-90", "--freq", "10", "--gain-db", "80,5"},
        // Just inside WR-90's band at both ends.
        {"--waveguide", "WR-90", "--freq", "6.56,13.1", "--gain", "100"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const RunResult result = runIn("en", arguments);
        EXPECT_EQ(notesIn(result.err, kEnglishNote), std::vector<std::string>{})
            << ::testing::PrintToString(arguments);
    }
}

// Where the locale's decimal separator is a comma, lists are separated by semicolons and
// "22,86" is one number.
TEST(NoteTest, NoDecimalCommaNoteWhereTheCommaIsTheLocalesDecimalSeparator) {
    FakeEnvironment environment;
    environment.locale = NumberConventions{",", "."};
    const RunResult result = environment.run(
        {"--locale", "--a", "22,86", "--b", "10,16", "--freq", "10", "--gain", "100"});
    EXPECT_EQ(result.status, kExitComplete);
    EXPECT_EQ(result.err, "");
}

struct ReadingCase {
    const char* text;
    std::optional<std::string> meant;
};

TEST(DecimalCommaReadingTest, TwoItemsTheSecondOfThreeDigitsOrFewerInTheRange) {
    const PlausibleRange* a = plausibleRangeOf("a");
    ASSERT_NE(a, nullptr);
    const ReadingCase cases[] = {
        {"22,86", "22.86"},
        {"22,8", "22.8"},
        {"22,860", "22.860"},
        {"0,864", "0.864"},
        {"22,8600", std::nullopt},  // four digits: more likely a second
                                    // value
        {"22,86,1", std::nullopt},  // three items
        {"22,86;1", std::nullopt},  // three items, one after a semicolon
        {"22.5,86", std::nullopt},  // joined, no number
        {"22,", std::nullopt},      // an empty second item
        {"22, 86", std::nullopt},   // a blank is no digit
        {"22,8a", std::nullopt},    // nor a letter
        {"2000,5", std::nullopt},   // beyond the range
        {"-22,86", std::nullopt},   // below it
        {"0,2", std::nullopt},      // 0.2 mm is below it too
        {"8:12:1,5", std::nullopt}, // a range's step is no whole part
        {"22.86", std::nullopt},    // no comma
    };
    for (const ReadingCase& c : cases) {
        EXPECT_EQ(decimalCommaReading(c.text, *a), c.meant) << c.text;
    }
    // Every option whose lists the note looks at has a range, and no other.
    for (const char* option :
         {"a", "b", "freq", "at", "gain", "gain-db", "dish", "taper", "level"}) {
        const PlausibleRange* range = plausibleRangeOf(option);
        ASSERT_NE(range, nullptr) << option;
        EXPECT_LT(range->low, range->high) << option;
    }
    EXPECT_EQ(plausibleRangeOf("distance"), nullptr);
    EXPECT_EQ(decimalCommaReading("20,5", *plausibleRangeOf("gain-db")), "20.5");
    EXPECT_EQ(decimalCommaReading("80,5", *plausibleRangeOf("gain-db")), std::nullopt);
}

} // namespace
} // namespace varnoke::cli

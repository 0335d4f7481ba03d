// Messages in the user's language, data as it is: the help, usage errors and diagnostics in
// Simplified Chinese for a Chinese user and in English otherwise; columns, codes and the
// message column never change.
#include "horn/horn_analysis.h"
#include "i18n/messages.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

testing::RunResult runIn(const std::string& language, const std::vector<std::string>& arguments,
                         const std::string& input = {}) {
    testing::FakeEnvironment environment;
    environment.language = language;
    environment.input = input;
    return environment.run(arguments);
}

TEST(LanguageTest, HelpIsInTheUsersLanguage) {
    const testing::RunResult english = runIn("en", {"--help"});
    const testing::RunResult chinese = runIn("zh", {"--help"});
    EXPECT_EQ(english.out.rfind("Usage: varnoke-calc ", 0), 0u);
    // Whole: a help changed without its translation would come out in English here.
    EXPECT_EQ(chinese.out.rfind("用法：varnoke-calc ", 0), 0u) << chinese.out.substr(0, 80);
    EXPECT_NE(chinese.out.find("退出状态："), std::string::npos);
    // The options and examples are the same words in both.
    for (const std::string_view word : {"--gain-db", "--export", "--delimiter", "--locale",
                                        "varnoke-calc --input designs.csv --format json"}) {
        EXPECT_NE(chinese.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(runIn("", {"--help"}).out, english.out);
    EXPECT_EQ(runIn("de", {"--help"}).out, english.out);
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string english;
    std::string chinese;
};

class UsageLanguageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageLanguageTest, UsageErrorsAreInTheUsersLanguage) {
    const testing::RunResult english = runIn("en", GetParam().arguments);
    const testing::RunResult chinese = runIn("zh", GetParam().arguments);
    EXPECT_EQ(english.status, kExitUsage);
    EXPECT_EQ(chinese.status, kExitUsage);
    EXPECT_EQ(english.err, "varnoke-calc: " + GetParam().english +
                               "\nTry 'varnoke-calc --help' for more information.\n");
    EXPECT_EQ(chinese.err, "varnoke-calc: " + GetParam().chinese +
                               "\n请尝试执行 'varnoke-calc --help' 来获取更多信息。\n");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UsageLanguageTest,
    ::testing::Values(
        UsageCase{{"--a", "1", "--frequency", "3"},
                  "unknown option '--frequency'; did you mean '--freq'?",
                  "未知选项 '--frequency'；是不是要用 '--freq'？"},
        UsageCase{{"-a", "22.86"},
                  "unexpected argument '-a'; did you mean '--a'?",
                  "多余的参数 '-a'；是不是要用 '--a'？"},
        UsageCase{{"--a", "1", "--b", "2", "--freq", "3"},
                  "give exactly one of --gain and --gain-db",
                  "--gain 和 --gain-db 必须且只能给出一个"},
        UsageCase{
            {"--b", "2"}, "missing --a (or give --input FILE)", "缺少 --a（或给出 --input 文件）"},
        UsageCase{{"--format", "xml"},
                  "--format must be text, csv or json, not 'xml'",
                  "--format 必须是 text、csv 或 json，而不是 'xml'"},
        UsageCase{testing::withArguments(testing::kWorkedExample, {"--bom"}),
                  "--bom goes with --format csv", "--bom 只能与 --format csv 同用"},
        // A range's own error, inside the option's.
        UsageCase{{"--a", "22.86", "--b", "10.16", "--freq", "8:12:0", "--gain", "100"},
                  "--freq: range '8:12:0': STEP must not be 0",
                  "--freq：范围 '8:12:0'：STEP 不能为 0"},
        UsageCase{{"--a", "22.86", "--b", "10.16", "--freq", "8,,9", "--gain", "100"},
                  "--freq: '8,,9' has an empty item",
                  "--freq：'8,,9' 中有空项"},
        // The nearest names, listed in the user's language.
        UsageCase{{"--waveguide", "WR-91", "--freq", "10", "--gain", "100"},
                  "--waveguide: no waveguide is named 'WR-91'; the nearest known: "
                  "WR-90 and WR-112",
                  "--waveguide：没有名为 'WR-91' 的波导；最接近的已知波导："
                  "WR-90 和 WR-112"},
        UsageCase{testing::withArguments(testing::kWorkedExample,
                                         {"--export", "stl", "--output", "-", "--page", "a4"}),
                  "--page goes with --export svg", "--page 只能与 --export svg 同用"},
        UsageCase{testing::withArguments(testing::kWorkedExample, {"--step", "2"}),
                  "--step goes with --pattern", "--step 只能与 --pattern 同用"}));

struct BatchCase {
    std::string batch;
    std::string english;
    std::string chinese;
    // What the CSV output holds in both: the message column is data.
    std::string data;
};

class BatchLanguageTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchLanguageTest, DiagnosticsAreTranslatedAndDataStaysAsItIs) {
    const std::vector<std::string> arguments = {"--input", "-", "--format", "csv"};
    const testing::RunResult english = runIn("en", arguments, GetParam().batch);
    const testing::RunResult chinese = runIn("zh", arguments, GetParam().batch);
    EXPECT_EQ(english.err, "varnoke-calc: " + GetParam().english + "\n");
    EXPECT_EQ(chinese.err, "varnoke-calc: " + GetParam().chinese + "\n");
    // The column names, the stop code and the message column are data.
    EXPECT_EQ(chinese.out, english.out);
    EXPECT_NE(chinese.out.find(GetParam().data), std::string::npos) << chinese.out;
    EXPECT_EQ(chinese.status, english.status);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchLanguageTest,
    ::testing::Values(
        // The window's own message for the field.
        BatchCase{"a,b,freq,gain\n22.86,10.16,x,100\n", "row 2: freq: 'x' is not a number",
                  "第 2 行：freq：'x' 不是有效数值",
                  ",not_a_number,工作频率（Freq）输入有误，请检查！"},
        // The reader's, which the message column keeps in English.
        BatchCase{"a,b,freq,gain\n22.86,10.16,10\n", "row 2: has 3 fields where the header has 4",
                  "第 2 行：有 3 个字段，而表头有 4 个",
                  ",bad_row,has 3 fields where the header has 4\n"}));

TEST(LanguageTest, AHornThatCannotBeBuiltIsRefusedInTheUsersLanguage) {
    const std::vector<std::string> arguments = {"--a",      "22.86", "--b",      "10.16",
                                                "--freq",   "10",    "--gain",   "1.5",
                                                "--export", "stl",   "--output", "-"};
    const testing::RunResult english = runIn("en", arguments);
    const testing::RunResult chinese = runIn("zh", arguments);
    EXPECT_EQ(english.status, kExitStopped);
    EXPECT_EQ(chinese.status, kExitStopped);
    EXPECT_EQ(english.err.rfind("varnoke-calc: nothing exported: the flare length L is -", 0), 0u)
        << english.err;
    EXPECT_EQ(chinese.err.rfind("varnoke-calc: 未导出任何内容：喇叭长度 L 为 -", 0), 0u)
        << chinese.err;
    EXPECT_EQ(chinese.out, "");
}

TEST(LanguageTest, TheHornLibrarysEnglishTextsAreInTheCatalogue) {
    // Translated as they come from the library: every one is looked up in the catalogue trShared
    // reads, with the same placeholders.
    const Catalogue* chinese = catalogueFor("zh");
    ASSERT_NE(chinese, nullptr);
    const auto placeholders = [](std::string_view text) {
        std::string found;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
                found.push_back(text[i + 1]);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    std::vector<std::string> texts;
    for (int refusal = static_cast<int>(horn::AnalysisRefusal::None) + 1;
         refusal <= static_cast<int>(horn::AnalysisRefusal::TooManyPatternRows); ++refusal) {
        texts.emplace_back(horn::refusalText(static_cast<horn::AnalysisRefusal>(refusal)));
    }
    for (const std::string& text : texts) {
        ASSERT_FALSE(text.empty());
        const std::string* translated = chinese->find(text);
        ASSERT_NE(translated, nullptr) << text;
        EXPECT_EQ(placeholders(*translated), placeholders(text)) << text;
    }
}

// The analysis as text speaks the user's language, its labels aligned as a terminal shows them
// and degrees as °; CSV and JSON keep the column names that scripts read, in every language.
TEST(LanguageTest, TheAnalysisIsWordedInTheUsersLanguageAndItsColumnsAreNot) {
    const std::vector<std::string> analysis =
        testing::withArguments(testing::kWorkedExample, {"--analyze"});
    const testing::RunResult chinese = runIn("zh", analysis);
    const testing::RunResult english = runIn("en", analysis);
    ASSERT_EQ(chinese.status, 0) << chinese.err;
    for (const char* line :
         {"\n  频率                 10 GHz\n", "\n  方向性系数           20.1036191063702 dBi\n",
          "\n  口径效率             0.521592064889068\n",
          "\n  E 面半功率波束宽度   15.4057379477206°\n",
          "\n  E 面 −10 dB 波束宽度 32.6422986796925°\n",
          "\n  E 面副瓣电平         -9.55969509023422 dB\n",
          "\n  远场距离             1215.84112699726 mm\n"}) {
        EXPECT_NE(chinese.out.find(line), std::string::npos) << line << chinese.out;
    }
    EXPECT_NE(english.out.find("\n  hpbw_e          15.4057379477206 deg\n"), std::string::npos)
        << english.out;
    const testing::RunResult pattern =
        runIn("zh", testing::withArguments(analysis, {"--pattern", "--step", "45"}));
    EXPECT_NE(
        pattern.out.find("\n  偏离轴向的角度 θ 45°\n  E 面方向图       -16.9845868222144 dB\n"),
        std::string::npos)
        << pattern.out;
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> rows =
            testing::withArguments(analysis, {"--format", format});
        EXPECT_EQ(runIn("zh", rows).out, runIn("en", rows).out);
    }
}

// Text output is for a person: a batch's rows and a broken row's problem in the user's words,
// where the CSV's message column keeps them in English as data.
TEST(LanguageTest, ABatchAsTextSpeaksTheUsersLanguage) {
    const std::string batch = "a,b,freq,gain\n22.86,10.16,10\n22.86,10.16,10,100\n";
    const testing::RunResult chinese = runIn("zh", {"--input", "-"}, batch);
    const testing::RunResult english = runIn("en", {"--input", "-"}, batch);
    EXPECT_EQ(chinese.out.rfind("第 2 行：a=22.86 b=10.16 freq=10 gain=\n"
                                "  stop        bad_row: 有 3 个字段，而表头有 4 个\n\n"
                                "第 3 行：a=22.86 ",
                                0),
              0u)
        << chinese.out;
    EXPECT_EQ(english.out.rfind("row 2: a=22.86 b=10.16 freq=10 gain=\n"
                                "  stop        bad_row: has 3 fields where the header has 4\n\n"
                                "row 3: a=22.86 ",
                                0),
              0u)
        << english.out;
    // The results' lines are the same in both.
    EXPECT_EQ(chinese.out.substr(chinese.out.find("A           ")),
              english.out.substr(english.out.find("A           ")));
}

} // namespace
} // namespace varnoke::cli

// Messages in the user's language, data as it is: the help, usage errors and diagnostics in
// Simplified Chinese for a Chinese user and in English otherwise; columns, codes and the
// message column never change.
#include "cli/messages.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnoke::cli {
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
    ::testing::Values(UsageCase{{"--a", "1", "--frequency", "3"},
                                "unknown option '--frequency'; did you mean '--freq'?",
                                "未知选项 '--frequency'；是不是要用 '--freq'？"},
                      UsageCase{{"--a", "1", "--b", "2", "--freq", "3"},
                                "give exactly one of --gain and --gain-db",
                                "--gain 和 --gain-db 必须且只能给出一个"},
                      UsageCase{{"--b", "2"},
                                "missing --a (or give --input FILE)",
                                "缺少 --a（或给出 --input 文件）"},
                      UsageCase{{"--format", "xml"},
                                "--format must be text, csv or json, not 'xml'",
                                "--format 必须是 text、csv 或 json，而不是 'xml'"},
                      UsageCase{testing::withArguments(testing::kWorkedExample, {"--bom"}),
                                "--bom goes with --format csv", "--bom 只能与 --format csv 同用"}));

TEST(LanguageTest, DiagnosticsAreTranslatedAndDataStaysAsItIs) {
    const std::string batch = "a,b,freq,gain\n22.86,10.16,x,100\n";
    const testing::RunResult english = runIn("en", {"--input", "-", "--format", "csv"}, batch);
    const testing::RunResult chinese = runIn("zh", {"--input", "-", "--format", "csv"}, batch);
    EXPECT_EQ(english.err, "varnoke-calc: row 2: freq: 'x' is not a number\n");
    EXPECT_EQ(chinese.err, "varnoke-calc: 第 2 行：freq：'x' 不是数\n");
    // The column names, the stop code and the window's message are data.
    EXPECT_EQ(chinese.out, english.out);
    EXPECT_NE(chinese.out.find(",not_a_number,工作频率（Freq）输入有误，请检查！"),
              std::string::npos)
        << chinese.out;
    EXPECT_EQ(chinese.status, english.status);
}

TEST(LanguageTest, PlaceholdersMayStandInAnyOrder) {
    const Catalogue catalogue = Catalogue::parse("msgid \"%1 of %2\"\n"
                                                 "msgstr \"\"\n"
                                                 "\"%2 中的 \"\n"
                                                 "\"%1\\n\"\n");
    ASSERT_NE(catalogue.find("%1 of %2"), nullptr);
    EXPECT_EQ(*catalogue.find("%1 of %2"), "%2 中的 %1\n");
    EXPECT_EQ(tr("%1 of %2", {"3", "7"}), "3 of 7");
    EXPECT_EQ(tr("100%", {}), "100%");
}

} // namespace
} // namespace varnoke::cli

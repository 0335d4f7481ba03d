// varnoke-calc --export as a user runs it: the options, the file or standard output, and the
// requests that write nothing.

#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using testing::runWith;
using testing::withArguments;

// One request that must export nothing, with the exit status and a piece of the error text it must
// give.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
};

// "OUT" stands for a file that must not come into being.
TEST(HornExport, StoppedMeaninglessAndMalformedRequestsExportNothing) {
    const std::vector<std::string> stl = {"--export", "stl", "--output", "OUT"};
    // Fills in the four values each design needs, so that a case shows only what differs from a
    // good request; more carries the export options.
    const auto design = [&](const char* a, const char* b, const char* freq, const char* gain,
                            const std::vector<std::string>& more) {
        return withArguments({"--a", a, "--b", b, "--freq", freq, "--gain", gain}, more);
    };
    // Status 3 goes with designs that stop early or give no horn to build, 2 with a side that is
    // no number, and 1 with wrong options. The sizes follow from the worked example, whose gain of
    // 100 at frequency 10 gives A = 135 and B of about 104. A gain of 1 gives A = 13.5, which
    // equals a = 13.5 in the second case and is narrower than 22.86 in the third. A side b of 200
    // is larger than the B of 104.
    const std::vector<Refusal> refusals = {
        {"stopped at once", design("22.86", "10.16", "0", "100", stl), 3,
         "stopped after 0 of 7 results"},
        {"aperture equals the waveguide", design("13.5", "10.16", "10", "1", stl), 3,
         "stopped after 5 of 7 results"},
        {"aperture narrower than the waveguide, negative L",
         design("22.86", "10.16", "10", "1", stl), 3, "positive length"},
        {"B below b", design("22.86", "200", "10", "100", stl), 3,
         "not wider than the waveguide's b"},
        {"B below b, corrected length negative",
         design("22.86", "200", "10", "100", withArguments(stl, {"--length", "corrected"})), 3,
         "L_corrected is -"},
        {"not a number", design("22.86", "ten", "10", "100", stl), 2, "'ten' is not a number"},
        {"a list", design("22.86", "10.16", "10", "100,200", stl), 1, "one design"},
        {"unknown kind",
         design("22.86", "10.16", "10", "100", {"--export", "dxf", "--output", "OUT"}), 1,
         "stl, svg or openems"},
        {"no output", design("22.86", "10.16", "10", "100", {"--export", "stl"}), 1,
         "needs --output"},
        {"negative wall",
         design("22.86", "10.16", "10", "100", withArguments(stl, {"--wall", "-1"})), 1,
         "positive thickness"},
        {"wall no number",
         design("22.86", "10.16", "10", "100", withArguments(stl, {"--wall", "thin"})), 1,
         "positive thickness"},
        {"unknown length",
         design("22.86", "10.16", "10", "100", withArguments(stl, {"--length", "short"})), 1,
         "L or corrected"},
        {"unknown page",
         design("22.86", "10.16", "10", "100",
                {"--export", "svg", "--output", "OUT", "--page", "a5"}),
         1, "a4 or a3"},
        {"page for an STL",
         design("22.86", "10.16", "10", "100", withArguments(stl, {"--page", "a3"})), 1,
         "goes with --export svg"},
        {"output alone", design("22.86", "10.16", "10", "100", {"--output", "OUT"}), 1,
         "goes with --export"},
        {"with a batch", withArguments({"--input", "designs.csv"}, stl), 1, "not --input"},
        {"unknown language",
         design("22.86", "10.16", "10", "100",
                {"--export", "svg", "--output", "OUT", "--lang", "fr"}),
         1, "zh or en"},
        {"language for an STL",
         design("22.86", "10.16", "10", "100", withArguments(stl, {"--lang", "zh"})), 1,
         "--lang goes with --export svg"},
        {"tabs for an openEMS script",
         design("22.86", "10.16", "10", "100",
                {"--export", "openems", "--output", "OUT", "--tabs", "5"}),
         1, "--tabs goes with --export svg"},
        {"negative tabs",
         design("22.86", "10.16", "10", "100",
                {"--export", "svg", "--output", "OUT", "--tabs", "-2"}),
         1, "0 or more"},
        {"tabs alone", design("22.86", "10.16", "10", "100", {"--tabs", "5"}), 1,
         "--tabs goes with --export"},
    };
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / "varnoke-export-refusal.stl";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A file left behind by an earlier run or case would make the existence check below fail,
        // so it is removed before each request.
        std::filesystem::remove(target);
        std::vector<std::string> arguments = refusal.arguments;
        // Replaces only arguments that are exactly OUT. Cases without that placeholder pass
        // through unchanged, and the file must be absent after them too.
        std::replace(arguments.begin(), arguments.end(), std::string("OUT"), target.string());
        const testing::RunResult result = runWith(arguments);
        EXPECT_EQ(result.status, refusal.status) << result.err;
        EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
        // Results must not appear on standard output either, even where the design could be
        // computed and only the export was refused.
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(HornExport, WritesTheRequestedKindToTheFileOrStandardOutput) {
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / "varnoke-export-written.svg";
    std::filesystem::remove(target);
    // With a file as target, standard output stays empty; with "-" the drawing itself goes there.
    const testing::RunResult toFile = runWith(
        withArguments(testing::kWorkedExample, {"--export", "svg", "--output", target.string()}));
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    const testing::RunResult toOutput =
        runWith(withArguments(testing::kWorkedExample, {"--export", "svg", "--output", "-"}));
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    // Equal sizes show that the file received the complete drawing and that no line endings were
    // changed on the way to disk.
    EXPECT_EQ(std::filesystem::file_size(target), toOutput.out.size());
    EXPECT_TRUE(toOutput.out.starts_with("<?xml"));
    std::filesystem::remove(target);

    // A gain of 20 dB is 10^(20/10) = 100, the worked example's gain, so the script must state the
    // same A of 135. The wall is matched as a complete line, so that 2 cannot be the start of a
    // longer number.
    const testing::RunResult decibels =
        runWith({"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain-db", "20", "--export",
                 "openems", "--output", "-", "--wall", "2"});
    EXPECT_EQ(decibels.status, 0) << decibels.err;
    EXPECT_NE(decibels.out.find("\nWALL = 2\n"), std::string::npos);
    EXPECT_NE(decibels.out.find("Aperture: A x B = 135.000000 x"), std::string::npos);
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedVariable {
public:
    // Copies the old value before setting the new one, because a pointer from getenv may become
    // invalid once the variable changes. The name is kept only as a pointer, so its string must
    // outlive this object.
    ScopedVariable(const char* name, const char* value)
        : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    // An empty m_old means that the variable did not exist, and it is then removed rather than set
    // to an empty string.
    ~ScopedVariable() { set(m_old ? m_old->c_str() : nullptr); }
    // A copy would restore the variable a second time, perhaps after another scope had changed it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // A null value removes the variable. On Windows an empty string does the same, so there an
    // empty variable cannot be told from a missing one.
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(m_name, value ? value : "");
#else
        value ? setenv(m_name, value, 1) : unsetenv(m_name);
#endif
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(HornExport, TemplateLabelsFollowTheMessageLocaleUnlessLangIsGiven) {
    const std::vector<std::string> svg =
        withArguments(testing::kWorkedExample, {"--export", "svg", "--output", "-"});
    // Runs the worked example's drawing to standard output with extra options and returns it
    // whole, so that the comparisons below cover the complete SVG and not just one label.
    const auto labels = [&](const std::vector<std::string>& more) {
        const testing::RunResult result = runWith(withArguments(svg, more));
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    const std::string english = labels({"--lang", "en"});
    const std::string chinese = labels({"--lang", "zh"});
    // These two checks anchor the comparisons that follow: each reference text is shown to be in
    // its own language before other runs are measured against it.
    EXPECT_NE(english.find("check bar: 100 mm"), std::string::npos);
    EXPECT_NE(chinese.find("校验尺"), std::string::npos);
    // A locale's name, POSIX's or BCP 47's, names its language.
    for (const char* name : {"zh_CN", "zh-CN", "zh_CN.UTF-8", "ZH", "zh_TW@radical"}) {
        EXPECT_EQ(labels({"--lang", name}), chinese) << name;
    }
    for (const char* name : {"en_US.UTF-8", "en-GB", "EN"}) {
        EXPECT_EQ(labels({"--lang", name}), english) << name;
    }
#ifndef _WIN32
    struct Locale {
        const char* all;
        const char* messages;
        const char* lang;
        bool chinese;
    };
    // LC_ALL before LC_MESSAGES before LANG, as the window's Qt reads them.
    const Locale locales[] = {
        {"", "", "zh_CN.UTF-8", true},        {"", "zh_TW.UTF-8", "en_US.UTF-8", true},
        {"", "de_DE.UTF-8", "zh_CN", false},  {"zh_CN.GB18030", "en_GB", "en_GB", true},
        {"C", "zh_CN.UTF-8", "zh_CN", false}, {"", "", "", false},
    };
    // An empty variable is passed over, so zh_TW in LC_MESSAGES decides when LC_ALL is empty. The
    // first one with a value settles it even if its language is neither of the two: de_DE gives
    // English labels although LANG names Chinese, and so does C in LC_ALL.
    for (const Locale& locale : locales) {
        SCOPED_TRACE(std::string(locale.all) + "/" + locale.messages + "/" + locale.lang);
        // The three objects change the variables of the whole test process and restore them at the
        // end of each round, so no case sees the values of the one before.
        const ScopedVariable all("LC_ALL", locale.all);
        const ScopedVariable messages("LC_MESSAGES", locale.messages);
        const ScopedVariable lang("LANG", locale.lang);
        EXPECT_EQ(labels({}), locale.chinese ? chinese : english);
        // An explicit --lang must win in every one of these locales, including those that name the
        // other language.
        EXPECT_EQ(labels({"--lang", "en"}), english);
        EXPECT_EQ(labels({"--lang", "zh"}), chinese);
    }
#endif
    EXPECT_NE(labels({"--lang", "en", "--tabs", "6"}).find("6 mm tab"), std::string::npos);
    EXPECT_NE(labels({"--lang", "zh", "--tabs", "6"}).find("6 mm 宽的粘接边"), std::string::npos);
}

// A guide by name stands for its inside sides: WR-90 is the worked example's 22.86 x 10.16.
TEST(HornExport, WaveguideByNameGivesTheSidesItStandsFor) {
    // Compares the entire output with that of the typed sides, so a name must leave no trace in
    // the result. The number after WR is the wide side in hundredths of an inch: 90 gives 0.90 x
    // 25.4 = 22.86 mm.
    const testing::RunResult named =
        runWith({"--waveguide", "WR-90", "--freq", "10", "--gain", "100"});
    const testing::RunResult typed = runWith(testing::kWorkedExample);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, typed.out);
    EXPECT_NE(named.out.find("B           104.022840396592 mm"), std::string::npos);
    // Other names of the same guide, one of them in lower case, must lead to the same STL.
    for (const char* name : {"R100", "bj100"}) {
        EXPECT_EQ(
            runWith({"--waveguide", name, "--freq", "10", "--gain", "100", "--export", "stl",
                     "--output", "-"})
                .out,
            runWith(withArguments(testing::kWorkedExample, {"--export", "stl", "--output", "-"}))
                .out);
    }
    const testing::RunResult sweep =
        runWith({"--waveguide", "WR-28", "--freq", "30,35", "--gain", "100", "--format", "csv"});
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    // The CSV row carries the sides the name stands for, not the name: WR-28 becomes 7.112 and
    // 3.556, followed by the first frequency of the list.
    EXPECT_NE(sweep.out.find("7.112,3.556,30,100,"), std::string::npos) << sweep.out;

    // Three ways to be refused: an unknown name, which is answered with its nearest neighbours, a
    // side given twice over, and a batch that brings its own sides.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } refusals[] = {
        {{"--waveguide", "WR-91", "--freq", "10", "--gain", "100"},
         "--waveguide: no waveguide is named 'WR-91'; the nearest known: WR-90 and WR-112\n"},
        {{"--waveguide", "WR-90", "--a", "22.86", "--freq", "10", "--gain", "100"},
         "leave out --a and --b"},
        {{"--waveguide", "WR-90", "--input", "designs.csv"}, "cannot be combined with --input"},
    };
    for (const auto& refusal : refusals) {
        const testing::RunResult result = runWith(refusal.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

} // namespace
} // namespace varnoke::cli

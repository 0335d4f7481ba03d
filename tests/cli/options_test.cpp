// The option table on its own: both spellings of values and flags, and what is wrong with a
// command line that cannot be read.
#include "cli/options.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

// --- Options ----------------------------------------------------------------------------------

TEST(OptionsTest, ReadsBothSpellingsOfValuesAndFlags) {
    // The two spellings are mixed so that each must leave the next argument alone: --b=2 carries
    // its value with it, while --gain-db takes the argument after it even though that one begins
    // with a dash. --locale is a flag, so it must not swallow the --input=x.csv that follows.
    const Options options = parseOptions({"--a", "1", "--b=2", "--freq=", "--gain-db", "-3",
                                          "--format", "json", "--locale", "--input=x.csv"});
    EXPECT_EQ(options.a, "1");
    EXPECT_EQ(options.b, "2");
    // An empty value counts as given: the option holds an empty string, unlike --gain below, which
    // was never typed and holds no value at all.
    EXPECT_EQ(options.freq, "");
    EXPECT_EQ(options.gainDb, "-3"); // a value may start with a minus
    EXPECT_FALSE(options.gain.has_value());
    EXPECT_EQ(options.input, "x.csv");
    EXPECT_EQ(options.format, OutputFormat::Json);
    EXPECT_TRUE(options.locale);
    EXPECT_FALSE(options.help);
}

// Values of enumerations in any case: the run is the one in lower case.
TEST(OptionsTest, EnumerationValuesIgnoreCase) {
    using testing::kWorkedExample;
    using testing::withArguments;
    // Standard input for the pairs that run with --input -. It is one complete design, so a
    // difference in status or output can come from the option's spelling alone.
    const std::string batch = "a,b,freq,gain\n22.86,10.16,10,100\n";
    // Each pair is one command line in two spellings. The member lower holds the reference
    // spelling, which is not in lower case throughout: for --length it is the capital L, and typed
    // has the small l.
    const struct {
        std::vector<std::string> typed;
        std::vector<std::string> lower;
    } cases[] = {
        {withArguments(kWorkedExample, {"--format", "CSV"}),
         withArguments(kWorkedExample, {"--format", "csv"})},
        {withArguments(kWorkedExample, {"--format", "Json"}),
         withArguments(kWorkedExample, {"--format", "json"})},
        {withArguments(kWorkedExample, {"--format", "csv", "--delimiter", "TAB"}),
         withArguments(kWorkedExample, {"--format", "csv", "--delimiter", "tab"})},
        {withArguments(kWorkedExample, {"--export", "SVG", "--output", "-", "--page", "A3",
                                        "--lang", "ZH", "--length", "Corrected"}),
         withArguments(kWorkedExample, {"--export", "svg", "--output", "-", "--page", "a3",
                                        "--lang", "zh", "--length", "corrected"})},
        {withArguments(kWorkedExample, {"--export", "STL", "--output", "-", "--length", "l"}),
         withArguments(kWorkedExample, {"--export", "stl", "--output", "-", "--length", "L"})},
        {{"--input", "-", "--encoding", "UTF-8"}, {"--input", "-", "--encoding", "utf-8"}},
        {{"--input", "-", "--encoding", "Gb18030"}, {"--input", "-", "--encoding", "gb18030"}},
    };
    // The two runs are compared with each other, so two runs refused in the same way would also
    // match. The checks for a complete status and for output that is not empty rule that out.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.typed));
        const testing::RunResult typed = testing::runWith(c.typed, batch);
        const testing::RunResult lower = testing::runWith(c.lower, batch);
        EXPECT_EQ(typed.status, kExitComplete) << typed.err;
        EXPECT_EQ(typed.status, lower.status);
        EXPECT_EQ(typed.out, lower.out);
        EXPECT_EQ(typed.err, lower.err);
        EXPECT_FALSE(typed.out.empty());
    }
    // The taper's column shows it as typed; the horn is the best one all the same.
    const std::vector<std::string> dish = {"--waveguide", "WR-90",    "--freq", "10",     "--dish",
                                           "0.5",         "--format", "csv",    "--taper"};
    const testing::RunResult typed = testing::runWith(withArguments(dish, {"Best"}));
    const testing::RunResult lower = testing::runWith(withArguments(dish, {"best"}));
    EXPECT_EQ(typed.status, kExitComplete) << typed.err;
    std::string shown = typed.out;
    // Six is the length of ",Best," with both commas. Should the column not show the word as
    // typed, find gives npos and replace throws std::out_of_range, which fails the test.
    shown.replace(shown.find(",Best,"), 6, ",best,");
    EXPECT_EQ(shown, lower.out);
}

// The message is compared in full. It is the text the exception carries, without the program's
// name that a run puts before it on standard error.
struct OptionErrorCase {
    std::vector<std::string> arguments;
    std::string message;
};

// GoogleTest finds this through the argument's namespace, so a failing case shows its message and
// not the bytes of the struct.
void PrintTo(const OptionErrorCase& c, std::ostream* os) {
    *os << c.message;
}

class OptionErrorTest : public ::testing::TestWithParam<OptionErrorCase> {};

// Runs the parser and then the check of the options, and accepts the error from either. FAIL
// covers a command line that neither refuses; an exception of another type is not caught here and
// fails the test as well.
TEST_P(OptionErrorTest, SaysWhatIsWrong) {
    try {
        checkOptions(parseOptions(GetParam().arguments));
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// In --a 1 -22.86 the option has already taken 1, so the negative number belongs to no option.
// After -- even --b is a plain argument. --versoin is near enough to a known name for a
// suggestion, --verbose is not.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionErrorTest,
    ::testing::Values(
        OptionErrorCase{{"--gain"}, "--gain needs a value"},
        OptionErrorCase{{"--a", "1", "--a=2"}, "--a is given twice"},
        OptionErrorCase{{"--help=yes"}, "--help takes no value"},
        OptionErrorCase{{"--gian", "1"}, "unknown option '--gian'; did you mean '--gain'?"},
        OptionErrorCase{{"--frequency", "1"},
                        "unknown option '--frequency'; did you mean '--freq'?"},
        OptionErrorCase{{"--gain_db=1"}, "unknown option '--gain_db'; did you mean '--gain-db'?"},
        OptionErrorCase{{"--fromat", "csv"}, "unknown option '--fromat'; did you mean '--format'?"},
        OptionErrorCase{{"--versoin"}, "unknown option '--versoin'; did you mean '--version'?"},
        OptionErrorCase{{"--verbose"}, "unknown option '--verbose'"},
        // One dash for two: the option meant, or the nearest to a mistyped one; no guess
        // for a short name that names none or for a number out of place.
        OptionErrorCase{{"-a", "22.86"}, "unexpected argument '-a'; did you mean '--a'?"},
        OptionErrorCase{{"-gain-db=20"},
                        "unexpected argument '-gain-db=20'; did you mean '--gain-db'?"},
        OptionErrorCase{{"-frq", "10"}, "unexpected argument '-frq'; did you mean '--freq'?"},
        OptionErrorCase{{"-x"}, "unexpected argument '-x'"},
        OptionErrorCase{{"--a", "1", "-22.86"}, "unexpected argument '-22.86'"},
        OptionErrorCase{{"--a", "1", "--", "--b", "2"}, "unexpected argument '--b' after '--'"},
        OptionErrorCase{{"--format", "TSV"}, "--format must be text, csv or json, not 'TSV'"},
        OptionErrorCase{{"--a", "1", "--b", "2", "--gain", "3"},
                        "missing --freq (or give --input FILE)"},
        OptionErrorCase{{"--a", "1", "--b", "2", "--freq", "3"},
                        "give exactly one of --gain and --gain-db"},
        OptionErrorCase{{"--input", "-", "--gain-db", "3"},
                        "--gain-db cannot be combined with --input; the file names the inputs"}));

} // namespace
} // namespace varnoke::cli

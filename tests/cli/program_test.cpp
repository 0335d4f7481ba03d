/*
 * Runs the command-line calculator as a whole, from the argument list to the output text and the
 * exit status. Each test hands arguments to runWith, or first fills the files, standard input or
 * locale of a FakeEnvironment and calls its run, then examines out, err and status of the
 * RunResult. The expected strings for one worked example are shared by the golden, sweep and batch
 * tests, so a change in a printed digit or column shows in all three groups. The tests of refused
 * command lines also require an empty standard output.
 */
#include "tests/cli/cli_harness.h"

#include "tables/design_evaluator.h"

#include "calc/conversions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using testing::FakeEnvironment;
using testing::kWorkedExample;
using testing::runWith;
using testing::withArguments;

// --- The worked example in every format -------------------------------------------------------

const std::string kWorkedExampleText = "A           135 mm\n"
                                       "B           104.022840396592 mm\n"
                                       "RH          202.5 mm\n"
                                       "RE          180.345855402915 mm\n"
                                       "L           168.21 mm\n"
                                       "RH/RE       1.08627103856706\n"
                                       "L_corrected 162.731321095759 mm\n";

// Header of a CSV output whose gain is given as a plain ratio: the four inputs, the seven results,
// then three columns on how far the row got. With decibels a gain_db column comes before gain, so
// that case spells out its own header.
const std::string kCsvHeader =
    "a,b,freq,gain,A,B,RH,RE,L,RH/RE,L_corrected,results_done,stop,message\n";
// What follows the inputs in the worked example's row, without a line end, so that a test can put
// its own columns in front. The tail 7,, means seven results done, an empty stop and an empty
// message.
const std::string kWorkedExampleResultsCsv = "135,104.022840396592,202.5,180.345855402915,168.21,"
                                             "1.08627103856706,162.731321095759,7,,";

// Inputs and results are JSON strings with the same digits as in the text output; results_done is
// a bare number. A complete design has no stop or message key.
const std::string kWorkedExampleJson =
    R"({"inputs":{"a":"22.86","b":"10.16","freq":"10","gain":"100"},"results":{"A":"135",)"
    R"("B":"104.022840396592","RH":"202.5","RE":"180.345855402915","L":"168.21",)"
    R"("RH/RE":"1.08627103856706","L_corrected":"162.731321095759"},"results_done":7})"
    "\n";

// One command line with the exact standard output it must give. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct GoldenCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected;
    // Complete unless a case says otherwise, as the sweep with a gain of 0 does.
    int status = kExitComplete;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class GoldenOutputTest : public ::testing::TestWithParam<GoldenCase> {};

// Standard error must be empty for a complete run. It is left unchecked for the others, because a
// stopped design is reported there too.
TEST_P(GoldenOutputTest, WritesExactlyTheExpectedText) {
    const testing::RunResult result = runWith(GetParam().arguments);
    EXPECT_EQ(result.out, GetParam().expected);
    EXPECT_EQ(result.status, GetParam().status);
    if (GetParam().status == kExitComplete) {
        EXPECT_EQ(result.err, "");
    }
}

// The decibel cases reach the worked example by another way: 20 dB is 10^(20/10) = 100, so gain_db
// and gain are both shown and the results keep the same digits. The sweep has two designs, so each
// gets a heading, its lines are indented by two blanks and an empty line parts the two. One
// stopped design is enough to make the status of that run kExitStopped.
INSTANTIATE_TEST_SUITE_P(
    WorkedExample, GoldenOutputTest,
    ::testing::Values(
        GoldenCase{"text", kWorkedExample, kWorkedExampleText},
        GoldenCase{"text_by_default_with_equals_signs",
                   {"--a=22.86", "--b=10.16", "--freq=10", "--gain=100", "--format=text"},
                   kWorkedExampleText},
        GoldenCase{"csv", withArguments(kWorkedExample, {"--format", "csv"}),
                   kCsvHeader + "22.86,10.16,10,100," + kWorkedExampleResultsCsv + "\n"},
        GoldenCase{"json", withArguments(kWorkedExample, {"--format", "json"}), kWorkedExampleJson},
        GoldenCase{
            "gain_in_decibels_csv",
            {"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain-db", "20", "--format", "csv"},
            "a,b,freq,gain_db,gain,A,B,RH,RE,L,RH/RE,L_corrected,results_done,stop,"
            "message\n22.86,10.16,10,20,100," +
                kWorkedExampleResultsCsv + "\n"},
        GoldenCase{
            "gain_in_decibels_json",
            {"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain-db", "20", "--format", "json"},
            R"({"inputs":{"a":"22.86","b":"10.16","freq":"10","gain_db":"20","gain":"100"},)"
            R"("results":{"A":"135","B":"104.022840396592","RH":"202.5",)"
            R"("RE":"180.345855402915","L":"168.21","RH/RE":"1.08627103856706",)"
            R"("L_corrected":"162.731321095759"},"results_done":7})"
            "\n"},
        GoldenCase{"sweep_text_with_headings",
                   {"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", "100,0"},
                   "a=22.86 b=10.16 freq=10 gain=100\n  A           135 mm\n"
                   "  B           104.022840396592 mm\n  RH          202.5 mm\n"
                   "  RE          180.345855402915 mm\n  L           168.21 mm\n"
                   "  RH/RE       1.08627103856706\n  L_corrected 162.731321095759 mm\n"
                   "\n"
                   "a=22.86 b=10.16 freq=10 gain=0\n  A           0 mm\n"
                   "  stop        zero_gain: 增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！\n",
                   kExitStopped}),
    [](const auto& info) { return info.param.name; });

// --- Every stop code, with the window's message -----------------------------------------------

struct StopCase {
    // Serves as the test's name and is the same text as the code in each row below.
    const char* name;
    std::vector<std::string> inputs; // a, b, freq, gain
    int resultsDone;
    std::string code;
    std::string message;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopCodeTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopCodeTest, JsonCarriesTheCodeTheMessageAndTheResultsReached) {
    const StopCase& c = GetParam();
    const testing::RunResult result =
        runWith({"--a", c.inputs[0], "--b", c.inputs[1], "--freq", c.inputs[2], "--gain",
                 c.inputs[3], "--format", "json"});
    // An entry that cannot be read as a number has an exit status of its own; the other codes
    // share kExitStopped.
    const int expectedStatus = c.code == "not_a_number" ? kExitNotANumber : kExitStopped;
    EXPECT_EQ(result.status, expectedStatus);
    // Searched as one string, so the stop code must come directly after the count. The closing
    // brace in the next search makes the message the last key of its object.
    EXPECT_NE(result.out.find("\"results_done\":" + std::to_string(c.resultsDone) + ",\"stop\":\"" +
                              c.code + "\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"message\":\"" + c.message + "\"}"), std::string::npos)
        << result.out;
    // rfind from position 0 can match at the very start alone, so this tests for a prefix.
    EXPECT_EQ(result.err.rfind("varnoke-calc: ", 0), 0u) << result.err;
}

// The counts follow the order A, B, RH, RE, L, RH/RE, L_corrected. A gain of 0 still gives A,
// hence 1. With a = 135 the computed A is 135 too, and the run stops after L, hence 5. In
// out_of_range both extreme entries are valid doubles, so it is the calculation that fails and not
// the reading.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, StopCodeTest,
    ::testing::Values(StopCase{"zero_frequency",
                               {"22.86", "10.16", "0", "100"},
                               0,
                               "zero_frequency",
                               "工作频率（Freq）不能为 0，结果未更新，请检查！"},
                      StopCase{"negative_gain",
                               {"22.86", "10.16", "10", "-1"},
                               0,
                               "negative_gain",
                               "增益指标（Gain）不能为负数，结果未更新，请检查！"},
                      StopCase{"zero_gain",
                               {"22.86", "10.16", "10", "0"},
                               1,
                               "zero_gain",
                               "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！"},
                      StopCase{"aperture_equals_waveguide",
                               {"135", "10.16", "10", "100"},
                               5,
                               "aperture_equals_waveguide",
                               "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！"},
                      StopCase{"out_of_range",
                               {"22.86", "10.16", "1e-300", "1e300"},
                               0,
                               "out_of_range",
                               "数值超出计算范围，未算出的结果未更新，请检查！"},
                      StopCase{"not_a_number",
                               {"22.86", "10.16", "10GHz", "100"},
                               0,
                               "not_a_number",
                               "工作频率（Freq）输入有误，请检查！"}),
    [](const auto& info) { return info.param.name; });

// A plain test beside the parameterised ones, for the default text format. Standard error names
// the field and quotes the entry as typed, while standard output has the stop line alone, since no
// result was reached.
TEST(StopCodeTest, EntryThatIsNoNumberIsNamedWithItsFieldOnStandardError) {
    const testing::RunResult result =
        runWith({"--a", "22.86", "--b", "10.16", "--freq", "10GHz", "--gain", "100"});
    EXPECT_EQ(result.err, "varnoke-calc: freq: '10GHz' is not a number\n");
    EXPECT_EQ(result.out, "stop        not_a_number: 工作频率（Freq）输入有误，请检查！\n");
    EXPECT_EQ(result.status, kExitNotANumber);
}

// --- Usage errors: status 1, a message with the program's name, nothing computed --------------

class UsageErrorTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// The mistakes differ widely, so this checks what their reports have in common: the status, an
// empty standard output, the program's name at the start and a pointer to --help somewhere in the
// text.
TEST_P(UsageErrorTest, ComputesNothingAndSaysWhy) {
    const testing::RunResult result = runWith(GetParam());
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("varnoke-calc: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
}

// Besides missing, doubled and unknown options, the rows hold broken ranges for --freq: a step of
// 0, a stop below the start with a positive step, a part that is no number, two parts in place of
// three, and an empty list item.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    ::testing::Values(
        std::vector<std::string>{},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "10"},
        withArguments(kWorkedExample, {"--gain-db", "20"}),
        withArguments(kWorkedExample, {"--format", "xml"}),
        withArguments(kWorkedExample, {"--frequency", "10"}),
        withArguments(kWorkedExample, {"--a", "1"}), withArguments(kWorkedExample, {"extra"}),
        withArguments(kWorkedExample, {"--locale=yes"}),
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain"},
        std::vector<std::string>{"--input", "x.csv", "--freq", "10"},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "1:2:0", "--gain", "1"},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "2:1:1", "--gain", "1"},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "1:x:1", "--gain", "1"},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "1:2", "--gain", "1"},
        std::vector<std::string>{"--a", "22.86", "--b", "10.16", "--freq", "1,,2", "--gain", "1"},
        // 10^4 * 10^4 = 10^8 designs: refused before any is computed.
        std::vector<std::string>{"--a", "1:10000:1", "--b", "1:10000:1", "--freq", "10", "--gain",
                                 "100"}));

// Options the run would ignore: refused in one line naming the option, before anything runs.
struct IgnoredOptionCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

// PrintToStringParamName builds the test names from this output, so each name must be unique and
// hold no blanks or hyphens.
std::ostream& operator<<(std::ostream& out, const IgnoredOptionCase& c) {
    return out << c.name;
}

class IgnoredOptionTest : public ::testing::TestWithParam<IgnoredOptionCase> {};

// The whole of standard error is compared, the reason and the fixed hint at --help. A second
// complaint or an added note would fail the test.
TEST_P(IgnoredOptionTest, IsRefusedInOneLineNamingIt) {
    const testing::RunResult result = runWith(GetParam().arguments);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "varnoke-calc: " + GetParam().message +
                              "\nTry 'varnoke-calc --help' for more information.\n");
}

// --output - sends the horn to standard output, so the check for an empty one would catch an
// export written before the refusal.
const std::vector<std::string> kExportToStdout =
    withArguments(kWorkedExample, {"--export", "stl", "--output", "-"});

// The rows for text and JSON show that --delimiter and --bom need CSV, whether the other format is
// the default or asked for by name. EncodingWithExport gets the message about --input and not the
// one about --export, because it is the missing input file that leaves the option without effect.
INSTANTIATE_TEST_SUITE_P(
    Combinations, IgnoredOptionTest,
    ::testing::Values(
        IgnoredOptionCase{"FormatWithExport", withArguments(kExportToStdout, {"--format", "json"}),
                          "--format does nothing with --export, which writes the horn itself"},
        // Even the format that is the default: the user asked for something.
        IgnoredOptionCase{"TextFormatWithExport", withArguments(kExportToStdout, {"--format=text"}),
                          "--format does nothing with --export, which writes the horn itself"},
        IgnoredOptionCase{"DelimiterWithExport",
                          withArguments(kExportToStdout, {"--delimiter", ";"}),
                          "--delimiter does nothing with --export, which writes the horn itself"},
        IgnoredOptionCase{"BomWithExport", withArguments(kExportToStdout, {"--bom"}),
                          "--bom does nothing with --export, which writes the horn itself"},
        IgnoredOptionCase{"DelimiterWithText",
                          withArguments(kWorkedExample, {"--delimiter", "tab"}),
                          "--delimiter goes with --format csv"},
        IgnoredOptionCase{"BomWithJson",
                          withArguments(kWorkedExample, {"--format", "json", "--bom"}),
                          "--bom goes with --format csv"},
        IgnoredOptionCase{"EncodingWithoutInput",
                          withArguments(kWorkedExample, {"--encoding", "gb18030"}),
                          "--encoding goes with --input; the command line is read as it is"},
        IgnoredOptionCase{"EncodingWithExport",
                          withArguments(kExportToStdout, {"--encoding", "utf-8"}),
                          "--encoding goes with --input; the command line is read as it is"}),
    ::testing::PrintToStringParamName());

// The other side of the refusals above: a check that grew too strict would fail here.
TEST(IgnoredOptionTest, TheSameOptionsWhereTheyDoSomethingAreAccepted) {
    EXPECT_EQ(
        runWith(withArguments(kWorkedExample, {"--format", "csv", "--delimiter", ";", "--bom"}))
            .status,
        kExitComplete);
    // Text is the default format and is named here all the same. With --export that is refused, in
    // a batch it is accepted.
    EXPECT_EQ(runWith({"--input", "-", "--encoding", "utf-8", "--format", "text"},
                      "a,b,freq,gain\n22.86,10.16,10,100\n")
                  .status,
              kExitComplete);
    // --locale reads the export's numbers, --wall among them.
    FakeEnvironment german;
    // The comma is the decimal separator and the point the group separator, so with --locale 22,86
    // is one number and not the list 22 and 86.
    german.locale = NumberConventions{",", "."};
    const testing::RunResult stl =
        german.run(withArguments({"--a", "22,86", "--b", "10,16", "--freq", "10", "--gain", "100",
                                  "--export", "stl", "--output", "-", "--wall", "1,5"},
                                 {"--locale"}));
    EXPECT_EQ(stl.status, kExitComplete) << stl.err;
}

TEST(UsageErrorTest, RefusesMoreThanTenMillionDesignsBeforeComputingAny) {
    FakeEnvironment environment;
    // 1000 * 100 * 100 * 2 is 20 million designs, twice the limit, while no single range has more
    // than 1000 values. The limit therefore has to be applied to the product.
    const testing::RunResult refused = environment.run(
        {"--a", "1:1000:1", "--b", "1:100:1", "--freq", "1:100:1", "--gain", "1:2:1"});
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_NE(refused.err.find("more than 10000000 designs"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST(UsageErrorTest, UnreadableFileIsStatusOne) {
    // The test sets up no file of that name. The comparison is exact, so the message must end with
    // the system's reason: unlike a mistyped command line, it carries no hint at --help.
    const testing::RunResult result = runWith({"--input", "missing.csv"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, "varnoke-calc: cannot read 'missing.csv': No such file or directory\n");
}

TEST(UsageErrorTest, AnUnexpectedFaultIsOneLineAndStatusOne) {
    FakeEnvironment environment;
    // The text of a fault the program does not foresee. It must reach the user behind the words
    // "internal error". designs.csv is not set up as a file here, yet the message expected is the
    // fault's and not that of a missing file.
    environment.unexpectedFailure = "vector::_M_range_check";
    const testing::RunResult result = environment.run({"--input", "designs.csv"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, "varnoke-calc: internal error: vector::_M_range_check\n");
    EXPECT_EQ(result.out, "");
}

TEST(OptionsTest, DoubleDashEndsTheOptions) {
    // A trailing -- adds nothing to the run, so the plain command's output is the reference for
    // the other.
    const testing::RunResult plain = runWith(kWorkedExample);
    const testing::RunResult ended = runWith(withArguments(kWorkedExample, {"--"}));
    EXPECT_EQ(ended.status, kExitComplete) << ended.err;
    EXPECT_EQ(ended.out, plain.out);
    // A value may itself be "--" or start with it; it is still the option's value.
    const testing::RunResult value =
        runWith({"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", "--"});
    // --gain has taken -- as its value, so the command line is in order and what fails is the
    // reading of a number. That is why the status is not kExitUsage.
    EXPECT_EQ(value.status, kExitNotANumber);
    EXPECT_EQ(value.err, "varnoke-calc: gain: '--' is not a number\n");
}

TEST(HelpTest, HelpAndVersionGoToStandardOutput) {
    const testing::RunResult help = runWith({"--help"});
    EXPECT_EQ(help.status, kExitComplete);
    // Fragments are checked and not the whole text, so the help can be reworded as long as it
    // opens with the usage line, keeps the worked example and says how decibels are converted.
    EXPECT_EQ(help.out.rfind("Usage: varnoke-calc ", 0), 0u);
    EXPECT_NE(help.out.find("varnoke-calc --a 22.86 --b 10.16 --freq 10 --gain 100"),
              std::string::npos);
    EXPECT_NE(help.out.find("10^(DB/10)"), std::string::npos);
    // The short form has to give the very same text.
    EXPECT_EQ(runWith({"-h"}).out, help.out);

    const testing::RunResult version = runWith({"--version"});
    EXPECT_EQ(version.status, kExitComplete);
    EXPECT_EQ(version.out, "varnoke-calc 1.00\n");
}

// --- Sweeps -----------------------------------------------------------------------------------

TEST(SweepTest, EveryCombinationWithTheGainFastestAndASlowest) {
    // Mixes three ways of giving several values: a list with a comma for --a, a range for --freq
    // and a list with a semicolon for --gain.
    const testing::RunResult result = runWith({"--a", "22.86,19.05", "--b", "10.16", "--freq",
                                               "9:10:1", "--gain", "50;100", "--format", "csv"});
    ASSERT_EQ(result.status, kExitComplete) << result.err;
    const std::vector<std::string> lines = result.outLines();
    // The header and 2 * 1 * 2 * 2 = 8 rows. ASSERT ends the test on any other count, because the
    // lines are indexed below.
    ASSERT_EQ(lines.size(), 1u + 2 * 1 * 2 * 2);
    const std::vector<std::string> expectedStarts = {
        "22.86,10.16,9,50,", "22.86,10.16,9,100,", "22.86,10.16,10,50,", "22.86,10.16,10,100,",
        "19.05,10.16,9,50,", "19.05,10.16,9,100,", "19.05,10.16,10,50,", "19.05,10.16,10,100,",
    };
    for (std::size_t i = 0; i < expectedStarts.size(); ++i) {
        EXPECT_EQ(lines[i + 1].rfind(expectedStarts[i], 0), 0u) << lines[i + 1];
    }
    // The fourth design is the worked example. Its digits must be those of a run on its own, so
    // anything carried over from the three designs before it would show.
    EXPECT_EQ(lines[4], "22.86,10.16,10,100," + kWorkedExampleResultsCsv);
}

// The inputs of each row of a CSV output, up to the first result.
std::vector<std::vector<std::string>> csvInputs(const testing::RunResult& result) {
    // Cuts at each comma without regard to quotes, so it fits rows whose first four fields are
    // unquoted and are followed by results, as in the range tests.
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = result.outLines();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Four fields: a, b, freq and gain. The gain that the range tests look at is therefore at
        // index 3.
        for (int field = 0; field < 4; ++field) {
            const std::size_t end = lines[i].find(',', start);
            fields.push_back(lines[i].substr(start, end - start));
            start = end + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// A range or list for --gain and the gains expected in the rows. They are kept as text because the
// digits themselves are tested: adding 0.1 three times in binary gives 0.30000000000000004, which
// must not appear for 0.3.
struct RangeCase {
    const char* name;
    std::string range;
    std::vector<std::string> values;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeGridTest : public ::testing::TestWithParam<RangeCase> {};

// Runs the range as the gain and reads the gain column back. The status is not checked, since some
// ranges hold gains of 0 or below, whose designs stop; their rows still carry the inputs.
TEST_P(RangeGridTest, ValuesAreTheExactDecimalsReadAsTyped) {
    const testing::RunResult result = runWith({"--a", "22.86", "--b", "10.16", "--freq", "10",
                                               "--gain", GetParam().range, "--format", "csv"});
    const std::vector<std::vector<std::string>> rows = csvInputs(result);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(rows.size(), GetParam().values.size()) << result.out << result.err;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][3], GetParam().values[i]);
    }
}

// The stop is included when a step lands on it, as in 0.1:0.3:0.1. Otherwise the range ends at the
// last value before it: 1:2:0.3 ends at 1.9, since 2.2 would pass 2. A negative step counts down.
// Values are written without an exponent, so 1e3 appears as 1000, and -0.2:0.2:0.2 passes through
// exactly 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeGridTest,
    ::testing::Values(RangeCase{"tenths_include_stop", "0.1:0.3:0.1", {"0.1", "0.2", "0.3"}},
                      RangeCase{"stop_not_reached", "1:2:0.3", {"1", "1.3", "1.6", "1.9"}},
                      RangeCase{"downwards", "1:0.8:-0.1", {"1", "0.9", "0.8"}},
                      RangeCase{"one_value", "5:5:1", {"5"}},
                      RangeCase{"exponents", "1e3:3E3:1e3", {"1000", "2000", "3000"}},
                      RangeCase{"negative", "-0.2:0.2:0.2", {"-0.2", "0", "0.2"}},
                      RangeCase{"list_of_ranges",
                                "1:2:1,10,0.5:0.6:0.05",
                                {"1", "2", "10", "0.5", "0.55", "0.6"}},
                      RangeCase{"many_digits",
                                "0.000000000000000000001:0.000000000000000000003:"
                                "0.000000000000000000001",
                                {"0.000000000000000000001", "0.000000000000000000002",
                                 "0.000000000000000000003"}}),
    [](const auto& info) { return info.param.name; });

// What follows the four inputs of a CSV row.
std::string resultsOf(const std::string& line) {
    // Each turn moves pos just past the next comma, so after four turns it stands at the first
    // result: a row 22.86,10.16,10,100,135,... is cut to 135,... and so on.
    std::size_t pos = 0;
    for (int field = 0; field < 4; ++field) {
        pos = line.find(',', pos) + 1;
    }
    return line.substr(pos);
}

TEST(RangeGridTest, NoErrorAccumulatesOverManySteps) {
    // Gives the CSV lines of a run that varies the gain alone, header included, so back() is the
    // row of the last gain.
    const auto gains = [](const std::string& gain) {
        return runWith({"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", gain, "--format",
                        "csv"})
            .outLines();
    };
    const std::vector<std::string> range = gains("0:1000:0.1");
    // From 0 to 1000 in tenths is 10000 steps and so 10001 values, after the header.
    ASSERT_EQ(range.size(), 1u + 10001u);
    // The last value of the range must be the very number that 1000 typed by itself gives, in the
    // input column and in the results.
    EXPECT_EQ(range.back(), gains("1000").back());
    // Adding 0.1 ten thousand times in binary ends at 1000.0000000001588, which shows.
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        sum += 0.1;
    }
    // Compares the results without the inputs, which differ anyway. This proves that the check
    // above is able to fail: an error of the size that repeated adding makes does reach the
    // printed digits.
    EXPECT_NE(resultsOf(range.back()), resultsOf(gains(shortestText(sum, {".", ""})).back()));
}

// --- Batches ----------------------------------------------------------------------------------

TEST(BatchTest, ReorderedAndExtraColumnsArePassedThroughInOrder) {
    FakeEnvironment environment;
    // The columns stand in another order than the options, among two the calculation does not use.
    // One field holds a comma and another doubled quotes, so quoted fields are tested both on
    // reading and on writing.
    environment.files["designs.csv"] = "name,freq,gain,note,b,a\n"
                                       "\"WR-90, X band\",10,100,\"say \"\"hi\"\"\",10.16,22.86\n"
                                       "WR-62,15,200,,7.899,15.799\n";
    const testing::RunResult result =
        environment.run({"--input", "designs.csv", "--format", "csv"});
    ASSERT_EQ(result.status, kExitComplete) << result.err;
    const std::vector<std::string> lines = result.outLines();
    ASSERT_EQ(lines.size(), 3u);
    // The file's own columns come first, in the file's order, and the computed ones are appended.
    EXPECT_EQ(lines[0], "name,freq,gain,note,b,a,A,B,RH,RE,L,RH/RE,L_corrected,results_done,stop,"
                        "message");
    // The results match the worked example although freq and gain come before b and a in the file,
    // so columns are found by name and not by position.
    EXPECT_EQ(lines[1], "\"WR-90, X band\",10,100,\"say \"\"hi\"\"\",10.16,22.86," +
                            kWorkedExampleResultsCsv);
    EXPECT_EQ(lines[2].rfind("WR-62,15,200,,7.899,15.799,", 0), 0u) << lines[2];

    const testing::RunResult json = environment.run({"--input", "designs.csv", "--format", "json"});
    // JSON gives the inputs in the order a, b, freq, gain whatever the file's order, and puts the
    // other columns under "columns". The row is 2 because the header counts as row 1.
    EXPECT_EQ(json.outLines()[0].rfind(
                  R"({"row":2,"inputs":{"a":"22.86","b":"10.16","freq":"10","gain":"100"},)"
                  R"("columns":{"name":"WR-90, X band","note":"say \"hi\""},"results":{"A":"135",)",
                  0),
              0u)
        << json.out;
}

TEST(BatchTest, FieldsAreQuotedInCsvExactlyWhereTheyNeedIt) {
    // Lines read straight from the input and fields echoed as they stand there, next to the
    // ones that must be quoted on the way out.
    struct Case {
        // The whole file with its header; echoed then holds, for each of its rows, the part of the
        // output line that comes before the results.
        std::string input;
        std::vector<std::string> echoed;
    };
    // The output is separated by commas whatever the file uses. A field is quoted when it holds a
    // comma, semicolon, tab, quote or carriage return, even though a semicolon would not split
    // such a line, and quotes around a field that needs none are dropped. The first file mixes
    // CRLF and LF; a lone carriage return inside a field is data and ends no line.
    const std::vector<Case> cases = {
        {"name,a,b,freq,gain\r\nplain,22.86,10.16,10,100\r\nsemi;colon,22.86,10.16,10,100\r\n"
         "tab\there,22.86,10.16,10,100\nmid\"quote,22.86,10.16,10,100\ncr\rinside,22.86,10.16,10,"
         "100\n",
         {"plain,22.86,10.16,10,100", "\"semi;colon\",22.86,10.16,10,100",
          "\"tab\there\",22.86,10.16,10,100", "\"mid\"\"quote\",22.86,10.16,10,100",
          "\"cr\rinside\",22.86,10.16,10,100"}},
        {"name;a;b;freq;gain\nx,y;22.86;10.16;10;100\nplain;22.86;10.16;10;100\n",
         {"\"x,y\",22.86,10.16,10,100", "plain,22.86,10.16,10,100"}},
        {"name,a,b,freq,gain\n\"quoted\",22.86,10.16,10,100\n\"a,b\",22.86,10.16,10,100\n",
         {"quoted,22.86,10.16,10,100", "\"a,b\",22.86,10.16,10,100"}},
        // Wherever in a line the byte stands that needs quotes: its first eight bytes, later
        // ones, the last few.
        {"a,b,freq,gain,name\n22.86,10.16,10,100,ok\n22.86,10.16,10,100,x;y\n"
         "22.86,10.16,10,100,long name\twith a tab\n22.86,10.16,10,100,abcdefgh;\n",
         {"22.86,10.16,10,100,ok", "22.86,10.16,10,100,\"x;y\"",
          "22.86,10.16,10,100,\"long name\twith a tab\"", "22.86,10.16,10,100,\"abcdefgh;\""}},
    };
    for (const Case& c : cases) {
        FakeEnvironment environment;
        environment.input = c.input;
        const testing::RunResult result = environment.run({"--input", "-", "--format", "csv"});
        ASSERT_EQ(result.status, kExitComplete) << result.err;
        const std::vector<std::string> lines = result.outLines();
        ASSERT_EQ(lines.size(), c.echoed.size() + 1) << result.out;
        for (std::size_t i = 0; i < c.echoed.size(); ++i) {
            // Each design in these files is the worked example, so one string of results fits all
            // the rows.
            EXPECT_EQ(lines[i + 1], c.echoed[i] + "," + kWorkedExampleResultsCsv);
        }
    }
}

TEST(BatchTest, BrokenRowsAreMarkedAndTheOthersStillWritten) {
    FakeEnvironment environment;
    // A byte order mark, tabs as the separator, a blank line and a last row without a line end
    // must all be read without complaint. Between them stand three rows that go wrong in different
    // ways.
    environment.input = "\xEF\xBB\xBF"
                        "a\tb\tfreq\tgain\r\n"
                        "22.86\t10.16\t10\t100\r\n"
                        "\r\n"
                        "22.86\t10.16\t10GHz\t100\r\n"
                        "22.86\t10.16\r\n"
                        "22.86\t10.16\t10\t0\r\n"
                        "22.86\t10.16\t10\t100";
    const testing::RunResult result = environment.run({"--input", "-", "--format", "csv"});
    // The one entry that is no number decides the status of the run, although other rows are
    // complete, broken or stopped.
    EXPECT_EQ(result.status, kExitNotANumber);
    const std::vector<std::string> lines = result.outLines();
    // The header and five rows; the blank line yields none.
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[1], "22.86,10.16,10,100," + kWorkedExampleResultsCsv);
    // The entry is echoed as typed, the seven result columns stay empty and the count is 0.
    EXPECT_EQ(lines[2], "22.86,10.16,10GHz,100,,,,,,,,0,not_a_number,"
                        "工作频率（Freq）输入有误，请检查！");
    // Nine empty fields: the two inputs the row lacks and the seven results. The two fields it has
    // are still shown.
    EXPECT_EQ(lines[3], "22.86,10.16,,,,,,,,,,0,bad_row,has 2 fields where the header has 4");
    // A is 0 and is written, then come six empty results, in keeping with the count of 1.
    EXPECT_EQ(lines[4].rfind("22.86,10.16,10,0,0,,,,,,,1,zero_gain,", 0), 0u) << lines[4];
    // The last row is complete even though the input ends without a newline.
    EXPECT_EQ(lines[5], lines[1]);
    // Rows are counted as lines of the file, the header being row 1, the blank line row 3.
    EXPECT_EQ(result.err, "varnoke-calc: row 4: freq: '10GHz' is not a number\n"
                          "varnoke-calc: row 5: has 2 fields where the header has 4\n"
                          "varnoke-calc: row 6: stopped after 1 of 7 results: zero_gain: "
                          "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！\n");
}

// A broken row has no inputs to compute from: nothing of the row before may show in it.
TEST(BatchTest, ABrokenRowCarriesNothingOfTheRowBefore) {
    FakeEnvironment environment;
    // The decibel column makes the program derive a gain for the first row, 100 from 20 dB. That
    // is a value the short second row would show if it were kept from one row to the next.
    environment.input = "a,b,freq,gain_db\n22.86,10.16,10,20\n22.86,10.16\n";
    const testing::RunResult csv = environment.run({"--input", "-", "--format", "csv"});
    ASSERT_EQ(csv.outLines().size(), 3u) << csv.out;
    // The 21 characters are exactly 22.86,10.16,10,20,100, which confirms that there was a derived
    // gain to carry over.
    EXPECT_EQ(csv.outLines()[1].substr(0, 21), "22.86,10.16,10,20,100");
    // Ten empty fields follow 10.16: freq, gain_db, the derived gain and the seven results.
    EXPECT_EQ(csv.outLines()[2],
              "22.86,10.16,,,,,,,,,,,0,bad_row,has 2 fields where the header has 4");

    const testing::RunResult json = environment.run({"--input", "-", "--format", "json"});
    ASSERT_EQ(json.outLines().size(), 2u) << json.out;
    EXPECT_NE(json.outLines()[0].find(R"("gain":"100")"), std::string::npos);
    // The closing quote in the search matters: with it the key "gain_db" does not match.
    EXPECT_EQ(json.outLines()[1].find(R"("gain")"), std::string::npos) << json.outLines()[1];
    EXPECT_NE(json.outLines()[1].find(R"("results":{})"), std::string::npos) << json.outLines()[1];
}

TEST(BatchTest, StoppedRowsAloneGiveStatusThree) {
    FakeEnvironment environment;
    // 20 dB is a gain of 100, for which A is 135 at 10 GHz. The second row has a = 135, so it
    // stops where the first completes.
    environment.input = "a,b,freq,gain_db\n22.86,10.16,10,20\n135,10.16,10,20\n";
    const testing::RunResult result = environment.run({"--input", "-", "--format", "json"});
    EXPECT_EQ(result.status, kExitStopped);
    // A stopped row keeps the derived gain among its inputs, directly after gain_db.
    EXPECT_NE(result.outLines()[1].find(R"("gain_db":"20","gain":"100"})"), std::string::npos);
    EXPECT_NE(result.outLines()[1].find(R"("stop":"aperture_equals_waveguide")"),
              std::string::npos);
}

// The pair is the content of the file and a piece of the message expected for it.
class BrokenHeaderTest : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(BrokenHeaderTest, IsStatusOneWithAMessage) {
    FakeEnvironment environment;
    environment.files["in.csv"] = GetParam().first;
    const testing::RunResult result = environment.run({"--input", "in.csv"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    // The error is the last line, after any note on the columns read.
    const std::size_t last = result.err.rfind('\n', result.err.size() - 2) + 1;
    // last is where the final line starts. The search for it begins before the closing newline,
    // and with a single line rfind gives npos, which wraps to 0 when 1 is added. find must then
    // return last itself, so the line has to begin with this text.
    EXPECT_EQ(result.err.find("varnoke-calc: 'in.csv'", last), last) << result.err;
    EXPECT_NE(result.err.find(GetParam().second, last), std::string::npos) << result.err;
}

// Lines of blanks alone count as empty. Column names are matched with their case, so A and B do
// not serve as a and b, but blanks around a name are dropped, which makes " x" a second x. Two
// empty names clash like any others. In the last row the quote is never closed.
INSTANTIATE_TEST_SUITE_P(
    Headers, BrokenHeaderTest,
    ::testing::Values(
        std::pair<std::string, std::string>{"", " is empty"},
        std::pair<std::string, std::string>{"\n\r\n  \n", " is empty"},
        std::pair<std::string, std::string>{"a,b,gain\n1,2,3\n",
                                            ": the header has no column 'freq'"},
        std::pair<std::string, std::string>{"a,b,freq\n", ": the header has no column 'gain'"},
        std::pair<std::string, std::string>{"A,B,freq,gain\n", ": the header has no column 'a'"},
        std::pair<std::string, std::string>{"a,b,freq,gain,a\n", "column 'a' twice"},
        std::pair<std::string, std::string>{"a,b,freq,gain,x,y, x\n", "column 'x' twice"},
        std::pair<std::string, std::string>{"a,b,freq,gain,,\n", "column '' twice"},
        std::pair<std::string, std::string>{"\"a,b,freq,gain\n", "cannot read the header"}));

TEST(BatchTest, HeaderAloneWritesTheHeaderAndSucceeds) {
    FakeEnvironment environment;
    environment.input = "a,b,freq,gain\n";
    const testing::RunResult result = environment.run({"--input", "-", "--format", "csv"});
    EXPECT_EQ(result.status, kExitComplete);
    EXPECT_EQ(result.out, kCsvHeader);
}

TEST(BatchTest, SameOutputWhateverPiecesTheInputArrivesIn) {
    // Holds the sequences that a cut between two pieces could split: the three bytes of the byte
    // order mark, CRLF, a line break inside quotes and doubled quotes.
    const std::string input = "\xEF\xBB\xBFnote,a,b,freq,gain\r\n\"line\r\nbreak\",22.86,10.16,"
                              "10,100\r\n\"\"\"\",22.86,10.16,10,100\r\n";
    std::string expected;
    // The first size, 65536, is longer than the input, so that run sets the expected output from
    // one piece. The small sizes then cut the input at different places, 1 at each byte.
    for (const std::size_t piece :
         {std::size_t{1 << 16}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
        FakeEnvironment environment;
        environment.input = input;
        environment.pieceSize = piece;
        const testing::RunResult result = environment.run({"--input", "-", "--format", "json"});
        ASSERT_EQ(result.status, kExitComplete) << piece << result.err;
        // Entered in the first turn. That run's text is examined for itself, because the later
        // ones are merely compared with it: the line break in quotes is kept as CR LF, and four
        // quotes are a field of one quote.
        if (expected.empty()) {
            expected = result.out;
            EXPECT_NE(expected.find(R"({"note":"line\r\nbreak"})"), std::string::npos) << expected;
            EXPECT_NE(expected.find(R"({"note":"\""})"), std::string::npos) << expected;
        }
        EXPECT_EQ(result.out, expected) << "pieces of " << piece;
    }
}

TEST(BatchTest, FieldsAreEscapedInJsonExactlyWhereTheyNeedIt) {
    // Wherever in a line the byte stands that needs escaping, in a column passed through or in
    // an input; rows that need none beside them; and a row whose escaping stands in a column
    // that is computed again and so not written.
    struct Case {
        // A row of the input and a piece of the JSON line it must give.
        std::string line;
        std::string written;
    };
    // A quote inside an unquoted field is ordinary data on input and is escaped on output, while
    // the two bytes of é and the byte 7F pass unchanged. 22"86 is no number but is still echoed.
    // The last column is called A like a result, so it is left out of "columns".
    const std::vector<Case> cases = {
        {"22.86,10.16,10,100,ok,1", R"("columns":{"name":"ok"})"},
        {"22.86,10.16,10,100,x\"y,1", R"("columns":{"name":"x\"y"})"},
        {"22.86,10.16,10,100,a long name with a back\\slash,1",
         R"("columns":{"name":"a long name with a back\\slash"})"},
        {"22.86,10.16,10,100,abcdefghijklmnopq\t,1", R"("columns":{"name":"abcdefghijklmnopq\t"})"},
        {"22.86,10.16,10,100,caf\xC3\xA9\x7F,1", "\"columns\":{\"name\":\"caf\xC3\xA9\x7F\"}"},
        {"22\"86,10.16,10,100,first,1", R"("inputs":{"a":"22\"86","b":"10.16")"},
        {"22.86,10.16,10,100,kept,\"a\"\"b\"", R"("columns":{"name":"kept"})"},
    };
    std::string input = "a,b,freq,gain,name,A\n";
    for (const Case& c : cases) {
        input += c.line + "\n";
    }
    FakeEnvironment environment;
    environment.input = input;
    const testing::RunResult result = environment.run({"--input", "-", "--format", "json"});
    const std::vector<std::string> lines = result.outLines();
    // One JSON line for each row, so line i belongs to case i. The status is left unchecked
    // because one of the rows has an entry that is no number.
    ASSERT_EQ(lines.size(), cases.size()) << result.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(lines[i].find(cases[i].written), std::string::npos) << lines[i];
    }
}

TEST(BatchTest, JsonStaysValidUtf8WhateverTheFileHolds) {
    FakeEnvironment environment;
    // JSON allows the control character 01 in a string in escaped form alone. The three bytes
    // after it are the UTF-8 form of 喇 and are written as they are.
    environment.input = "a,b,freq,gain,note\n22.86,10.16,10,100,\x01\xE5\x96\x87\n";
    const testing::RunResult result = environment.run({"--input", "-", "--format", "json"});
    EXPECT_NE(result.out.find(R"("note":"\u0001喇")"), std::string::npos) << result.out;
    // Bytes that are no text stop the run rather than turn into U+FFFD.
    environment.input = "a,b,freq,gain,note\n22.86,10.16,10,100,\xFF\x01\n";
    // The byte FF occurs nowhere in UTF-8. Here the whole run fails with kExitUsage, unlike a row
    // with a bad number, which is marked while the run goes on.
    const testing::RunResult invalid = environment.run({"--input", "-", "--format", "json"});
    EXPECT_EQ(invalid.status, kExitUsage);
    EXPECT_EQ(invalid.out.find("\\ufffd"), std::string::npos) << invalid.out;
}

// --- Locales ----------------------------------------------------------------------------------

NumberConventions germanConventions() {
    // Comma and point change places: 1.000 is a thousand and 22,86 has two decimals.
    NumberConventions german;
    german.decimalSeparator = ",";
    german.groupSeparator = ".";
    return german;
}

TEST(LocaleTest, WithoutTheOptionTheLocaleIsNeverAsked) {
    FakeEnvironment environment;
    // A locale is on offer but --locale is not given, so numbers must still be read and written
    // with the point.
    environment.locale = germanConventions();
    EXPECT_EQ(environment.run(kWorkedExample).out, kWorkedExampleText);
    // "1,000" is no number without group separators, and 22,86 is a list of two.
    const testing::RunResult grouped = environment.run(
        {"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", "1,000", "--format", "csv"});
    // A header and two rows, for the gains 1 and 000. The second is shown as typed and not as 0.
    EXPECT_EQ(grouped.outLines().size(), 3u);
    EXPECT_EQ(grouped.outLines()[2].rfind("22.86,10.16,10,000,", 0), 0u);
}

TEST(LocaleTest, TheLocaleReadsAndWritesNumbersAndListsUseSemicolons) {
    FakeEnvironment environment;
    environment.locale = germanConventions();
    // The comma now belongs to the numbers, so the two frequencies are parted by a semicolon.
    const testing::RunResult result =
        environment.run({"--a", "22,86", "--b", "10,16", "--freq", "9;10", "--gain", "1.000",
                         "--format", "csv", "--locale"});
    ASSERT_EQ(result.status, kExitComplete) << result.err;
    const std::vector<std::string> lines = result.outLines();
    ASSERT_EQ(lines.size(), 3u);
    // A decimal comma: fields separated by ';', as spreadsheets in those locales expect.
    EXPECT_EQ(lines[0].rfind("a;b;freq;gain;A;", 0), 0u) << lines[0];
    // The inputs are echoed as typed, group separator included. A grows with the root of the gain:
    // 135 at a gain of 100 becomes 135 * sqrt(10) = 426.907... at 1000, written with the locale's
    // comma.
    EXPECT_EQ(lines[2].rfind("22,86;10,16;10;1.000;426,907484122731;", 0), 0u) << lines[2];
    const testing::RunResult commas =
        environment.run({"--a", "22,86", "--b", "10,16", "--freq", "10", "--gain", "1.000",
                         "--format", "csv", "--locale", "--delimiter", ","});
    // With a comma as the delimiter the fields that hold a decimal comma must be quoted, while 10
    // and 1.000 stay bare.
    EXPECT_EQ(
        commas.outLines().at(1).rfind("\"22,86\",\"10,16\",10,1.000,\"426,907484122731\",", 0), 0u)
        << commas.out;

    const testing::RunResult range =
        environment.run({"--a", "22,86", "--b", "10,16", "--freq", "10", "--gain", "0,1:0,3:0,1",
                         "--format", "json", "--locale"});
    // The range runs over 0.1, 0.2 and 0.3. Its middle value was never typed, so the program has
    // to write it with the locale's comma itself; A is 135 * sqrt(0.2 / 100) = 6.037... for it.
    EXPECT_NE(range.out.find(R"("gain":"0,2"},"results":{"A":"6,03738353924943")"),
              std::string::npos)
        << range.out;
}

TEST(LocaleTest, ALocaleThatIsNotInstalledIsStatusOne) {
    FakeEnvironment environment;
    // The test sets no locale, so --locale finds no conventions to read the numbers with. The run
    // is refused and does not fall back to the point, although these arguments would be valid
    // without the option.
    const testing::RunResult result = environment.run(withArguments(kWorkedExample, {"--locale"}));
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    // The message names the language setting that was looked up, so the user can tell which one to
    // change.
    EXPECT_NE(result.err.find("(LANG=xx_XX.UTF-8) is not one the window knows"), std::string::npos);
}

} // namespace
} // namespace varnoke::cli

// varnoke-calc --analyze and --aperture: the columns scripts rely on in every format, the values
// they carry from the horn library, and the refusals.

#include "cli_harness.h"

#include "horn/dish_feed.h"
#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"

#include "calc/conversions.h"
#include "calc/dimensioning.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace varnoke::cli::testing {
namespace {

// These names are spelled out here instead of being built from horn::kAnalysisColumns, so a
// renamed or moved library column fails the header checks. There are 13 names. The leading "at"
// has no entry in the library's table, which is why the tests that build whole rows add the
// frequency text themselves.
const std::string kAnalysisColumns = "at,directivity,directivity_dbi,efficiency,s,t,hpbw_e,"
                                     "hpbw_h,bw10_e,bw10_h,sidelobe_e,sidelobe_h,far_field";

// Splits a CSV line at each comma and knows nothing of quotes, so it suits only rows whose fields
// hold no comma. An empty line gives no fields at all.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) {
        out.push_back(field);
    }
    // getline reports no last field when the text ends right after a comma: "a,b," would yield two
    // fields, not three. The empty one is added here, so that a row whose last figure is missing
    // still has its full count.
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

// Compares numbers, not texts, because the shape below starts from a B already cut to 15 digits.
// The comparison to the last digit is made in EachFigureIsTheLibrarysNumberInItsFifteenDigits.
TEST(Analyze, CsvFollowsTheDesignsColumnsWithTheLibrarysFigures) {
    const RunResult run = runWith(
        withArguments(kWorkedExample, {"--analyze", "--at", "8.2;10;12.4", "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    // One header and one row for each of the three frequencies. The check has to stop the test,
    // since the loop below indexes up to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a,b,freq,gain,A,B,P," + kAnalysisColumns);
    // P is L, 168.21 mm, by default; each row is the library's analysis at its frequency (of
    // the horn's exact B, of which the column shows 15 digits).
    const horn::HornShape shape{22.86, 10.16, 135.0, 104.022840396592, 168.21};
    // The same frequencies, in the same order, as the --at list above; row i + 1 is compared with
    // at[i].
    const double at[] = {8.2, 10.0, 12.4};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> row = fields(lines[i + 1]);
        // Seven columns of the design (a to P) and the 13 of the analysis. So "at" stands at index
        // 7, directivity at 8, hpbw_e at 13, sidelobe_h at 18 and far_field at 19.
        ASSERT_EQ(row.size(), 20u) << lines[i + 1];
        EXPECT_EQ(row[6], "168.21");
        // The run names no --distance, and an infinite distance is the library call that must
        // match it.
        const horn::HornAnalysis r =
            horn::analyzeHorn(shape, at[i], std::numeric_limits<double>::infinity()).analysis;
        // Dividing by the library's figure makes the tolerance relative, so one bound serves
        // figures of very different size.
        EXPECT_NEAR(std::stod(row[8]) / r.directivity, 1.0, 1e-13);
        // The library's width is optional, as a pattern may not fall far enough to have one. It is
        // dereferenced unchecked, so the horn and frequencies chosen here must have an E-plane
        // width; an empty field would also make stod throw.
        EXPECT_NEAR(std::stod(row[13]) / *r.hpbwE, 1.0, 1e-13);
        EXPECT_NEAR(std::stod(row[19]) / r.farField, 1.0, 1e-13);
    }
    // At 8.2 GHz the H-plane has no side lobe within 90°: an empty field.
    EXPECT_EQ(fields(lines[1])[18], "");
}

// A round trip: the A, B and P columns of a sized horn are fed back as --aperture and --flare, and
// the figures must not change. The corrected length is used so that P comes from that option and
// not from the default.
TEST(Analyze, TheCorrectedLengthAndAGivenHornGiveTheSameFigures) {
    const RunResult sized = runWith(
        withArguments(kWorkedExample, {"--analyze", "--length", "corrected", "--format", "csv"}));
    ASSERT_EQ(sized.status, 0) << sized.err;
    const std::vector<std::string> row = fields(sized.outLines()[1]);
    // Fields 4, 5 and 6 of the sized row are A, B and P. Their texts are passed on as written, so
    // the second run sees just what a script reading the CSV would see.
    const RunResult given =
        runWith({"--a", "22.86", "--b", "10.16", "--aperture", row[4] + "," + row[5], "--flare",
                 row[6], "--at", "10", "--format", "csv"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.outLines()[0], "a,b,A,B,P," + kAnalysisColumns);
    // The columns give A, B and P to 15 digits, which move the figures by less than 1e-12.
    const std::vector<std::string> givenRow = fields(given.outLines()[1]);
    // A given horn has no freq and gain columns: 18 fields against 20. Past the first two, each
    // field therefore stands two places further on in the sized row.
    ASSERT_EQ(givenRow.size() + 2, row.size());
    // Starts at "at", the first column after P: given field 5 is set against sized field 7. That
    // one also shows that the sized horn was analysed at 10 GHz without --at. Every field goes
    // through stod, so the horn must have all its figures at this frequency; an empty one would
    // throw and fail the test.
    for (std::size_t i = 5; i < givenRow.size(); ++i) {
        EXPECT_NEAR(std::stod(givenRow[i]) / std::stod(row[i + 2]), 1.0, 1e-12) << i;
    }
}

// Runs one horn in both formats and looks for every column name in each, so a column added to the
// list above is checked here with no further change.
TEST(Analyze, JsonAndTextCarryTheSameColumns) {
    const std::vector<std::string> horn = {"--a",     "22.86",   "--b", "10.16", "--aperture",
                                           "135,104", "--flare", "168", "--at",  "10"};
    const RunResult json = runWith(withArguments(horn, {"--format", "json"}));
    ASSERT_EQ(json.status, 0);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with". The numbers are expected as JSON strings, which keeps their digits as
    // written.
    EXPECT_EQ(json.out.rfind("{\"horn\":{\"a\":\"22.86\",\"b\":\"10.16\",\"A\":\"135\","
                             "\"B\":\"104\",\"P\":\"168\"},\"analysis\":{\"at\":\"10\",",
                             0),
              0u)
        << json.out;
    // Without --format the output is text.
    const RunResult text = runWith(horn);
    ASSERT_EQ(text.status, 0);
    std::stringstream names(kAnalysisColumns);
    for (std::string name; std::getline(names, name, ',');) {
        // The quotes and the colon matter for short names: a bare "s" would be found inside
        // "sidelobe_e" and prove nothing.
        EXPECT_NE(json.out.find("\"" + name + "\":"), std::string::npos) << name;
        // The line break and two blanks before the name and the blank after it make the match a
        // whole label, so "directivity" is not satisfied by the "directivity_dbi" line.
        EXPECT_NE(text.out.find("\n  " + name + " "), std::string::npos) << name;
    }
    // The number can be checked by hand: the wavelength at 10 GHz is 29.9792458 mm, and 2 × 135² /
    // 29.9792458 = 1215.841. The value starts 16 characters after the name does, one blank past
    // the longest name, directivity_dbi.
    EXPECT_NE(text.out.find("far_field       1215.84112699726 mm"), std::string::npos) << text.out;
}

// The step divides 90 evenly: 90 / 7.5 = 12 steps, so 13 rows with both ends counted. The rows of
// one frequency stand together before those of the next.
TEST(Analyze, PatternRowsRunFromZeroToNinetyDegrees) {
    const RunResult run =
        runWith({"--a", "22.86", "--b", "10.16", "--aperture", "135,104", "--flare", "168", "--at",
                 "10;12", "--pattern", "--step", "7.5", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    EXPECT_EQ(lines[0], "a,b,A,B,P,at,theta,e_plane,h_plane");
    // The header, then 13 rows for each of the two frequencies. The lines picked out below rely on
    // this count.
    ASSERT_EQ(lines.size(), 1u + 2u * 13u);
    // On the axis both planes read 0, the level the rest of the pattern is measured from.
    EXPECT_EQ(lines[1], "22.86,10.16,135,104,168,10,0,0,0");
    EXPECT_EQ(fields(lines[13])[6], "90");
    EXPECT_EQ(fields(lines[14])[5], "12");
}

// The texts the rows give a horn's figures: formatNumber's digits of the library's own numbers,
// empty for a figure the pattern does not reach.
std::vector<std::string> libraryTexts(const horn::HornShape& shape, double at, bool dish) {
    // No distance is passed in, so the texts fit only runs without --distance.
    const horn::HornAnalysis r =
        horn::analyzeHorn(shape, at, std::numeric_limits<double>::infinity()).analysis;
    std::vector<std::string> texts;
    // The library's table sets the order of the texts, and the callers compare whole rows, so the
    // program must write its columns in this same order. The frequency is not among them; the
    // caller puts it in front.
    for (const horn::AnalysisColumn& column : horn::kAnalysisColumns) {
        const std::optional<double> value = column.value(r);
        texts.push_back(value ? formatNumber(*value) : "");
    }
    // The dish columns follow the analysis columns. The focal ratio 0.4 is fixed here and must
    // stay equal to the --dish argument of the test that asks for them.
    if (dish) {
        const horn::DishFigures figures = horn::dishFigures(shape, at, 0.4).figures;
        for (const horn::DishColumn& column : horn::kDishColumns) {
            // Each dish column names a plain double member of the figures, so unlike the analysis
            // columns it cannot come out empty.
            texts.push_back(formatNumber(figures.*column.value));
        }
    }
    return texts;
}

// Every figure's text, to the last digit, for a horn given and for a batch's horns sized by the
// window's rule, whose A, B and P are the library's too.
TEST(Analyze, EachFigureIsTheLibrarysNumberInItsFifteenDigits) {
    // The numbers have few digits, so the literals here and the texts on the command line read to
    // the same doubles. That is what lets the texts be compared exactly, with no tolerance.
    const horn::HornShape given{22.86, 10.16, 135.25, 104.125, 168.5};
    for (const bool dish : {false, true}) {
        std::vector<std::string> arguments = {"--a",        "22.86",          "--b",      "10.16",
                                              "--aperture", "135.25,104.125", "--flare",  "168.5",
                                              "--at",       "8.2;10;12.4",    "--format", "csv"};
        if (dish) {
            arguments.insert(arguments.end(), {"--dish", "0.4"});
        }
        const RunResult run = runWith(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = run.outLines();
        ASSERT_EQ(lines.size(), 4u);
        // Kept as texts because each serves twice: as the expected "at" field and, through stod,
        // as the frequency given to the library.
        const char* at[] = {"8.2", "10", "12.4"};
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> expected = {"22.86",   "10.16", "135.25",
                                                 "104.125", "168.5", at[i]};
            for (const std::string& text : libraryTexts(given, std::stod(at[i]), dish)) {
                expected.push_back(text);
            }
            // Comparing the whole row also checks the number of fields and their order, and that
            // the empty fields are the same ones.
            EXPECT_EQ(fields(lines[i + 1]), expected) << dish;
        }
    }

    FakeEnvironment environment;
    // The second row's inputs carry 17 digits, so its A, B and P have more digits than the columns
    // show. Figures computed from the shown 15 digits instead of the full values could differ in
    // the last place.
    environment.files["horns.csv"] = "note,a,b,freq,gain\n"
                                     "x,22.86,10.16,10,100\n"
                                     "y,2.3711304038559393,1.0870223100112155,112.13587367292722,"
                                     "817.2152900619722\n";
    const RunResult batch =
        environment.run({"--input", "horns.csv", "--analyze", "--format", "csv"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::vector<std::string> lines = batch.outLines();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> row = fields(lines[i]);
        // The file's five columns, note included, then A, B and P and the 13 of the analysis.
        ASSERT_EQ(row.size(), 21u) << lines[i];
        // Index 0 is the note, so the four inputs start at 1. They are read back from the output
        // row, which works only because a batch repeats its input texts with all their digits.
        const HornInputs inputs{std::stod(row[1]), std::stod(row[2]), std::stod(row[3]),
                                std::stod(row[4])};
        // Sizes the horn again from the same inputs by the library alone, with the design's own
        // flare length, since the run gives no --length.
        const horn::GeometryResult geometry = horn::hornGeometry(
            inputs, designHorn(inputs), horn::FlareLength::Design, 1.0, horn::Language::English);
        ASSERT_TRUE(geometry.geometry.has_value());
        const horn::HornGeometry& g = *geometry.geometry;
        // These five are copied from the row under test, so the comparison below says nothing
        // about them; it starts to count at A.
        std::vector<std::string> expected(row.begin(), row.begin() + 5);
        for (const double value : {g.A, g.B, g.flareLength}) {
            expected.push_back(formatNumber(value));
        }
        // Without --at a design is analysed at its own frequency, and the column repeats the text
        // of its freq field.
        expected.push_back(row[3]);
        // The shape takes the geometry's full doubles, not the 15-digit texts of the row; with the
        // texts, the last digits could disagree.
        for (const std::string& text :
             libraryTexts({g.a, g.b, g.A, g.B, g.flareLength}, inputs.freq, false)) {
            expected.push_back(text);
        }
        EXPECT_EQ(row, expected);
    }
}

// The analysis row of one design alone, the oracle for sweeps and batches: what a user gets by
// running each design by itself.
std::vector<std::string> loneDesignRows(const std::string& a, const std::string& freq,
                                        const std::string& gain, const std::string& at) {
    const RunResult run = runWith({"--a", a, "--b", "10.16", "--freq", freq, "--gain", gain,
                                   "--analyze", "--at", at, "--format", "csv"});
    // EXPECT and not ASSERT: a fatal googletest assertion returns from the function without a
    // value, so it cannot be used in one that returns something.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = run.outLines();
    // Drops the header, leaving one row for each frequency in the --at list.
    lines.erase(lines.begin());
    return lines;
}

// Two widths, two gains and two frequencies make eight rows. They are compared as texts with four
// separate runs, so nothing may carry over from one design to the next.
TEST(AnalyzeMany, ASweepWritesEveryDesignAtEveryFrequencyAsEachAloneWould) {
    const RunResult run = runWith({"--a", "22.86,19.05", "--b", "10.16", "--freq", "10", "--gain",
                                   "100,200", "--analyze", "--at", "9;11", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 1u + 4u * 2u);
    EXPECT_EQ(lines[0], "a,b,freq,gain,A,B,P," + kAnalysisColumns);
    // The gain varies fastest, as in a sweep without --analyze; each design's frequencies in
    // the order --at gives them.
    std::vector<std::string> expected;
    // The nesting is the expected order of the rows: width outside, gain inside, and the
    // frequencies within each design as the lone run writes them.
    for (const char* a : {"22.86", "19.05"}) {
        for (const char* gain : {"100", "200"}) {
            for (const std::string& row : loneDesignRows(a, "10", gain, "9;11")) {
                expected.push_back(row);
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

// The lone runs name the frequency with --at while the sweep leaves it out, so equal rows show
// that the default is the design's own freq.
TEST(AnalyzeMany, EachDesignIsAnalysedAtItsOwnFrequencyUnlessAtIsGiven) {
    const RunResult run = runWith({"--a", "22.86", "--b", "10.16", "--freq", "9,11", "--gain",
                                   "100", "--analyze", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], loneDesignRows("22.86", "9", "100", "9").at(0));
    EXPECT_EQ(lines[2], loneDesignRows("22.86", "11", "100", "11").at(0));
}

// Two good rows around a bad one, so that both carrying on after an error and the numbering of
// rows are tested. The directivity column shares its name with one of the analysis, and its "x"
// must not appear in the output.
const std::string kBatch = "name,a,b,freq,gain,directivity\n"
                           "first,22.86,10.16,10,100,x\n"
                           "broken,22.86,10.16,ten,100,x\n"
                           "second,19.05,10.16,10,200,x\n";

TEST(AnalyzeMany, ABatchKeepsItsColumnsAndReportsTheDesignsWithoutAHorn) {
    FakeEnvironment environment;
    environment.files["horns.csv"] = kBatch;
    const RunResult run =
        environment.run({"--input", "horns.csv", "--analyze", "--at", "10", "--format", "csv"});
    // The row that is no number is reported as a batch reports it, and the rest are written.
    EXPECT_EQ(run.status, 2);
    // Rows are counted with the header as row 1, so the second design is row 3. The exact
    // comparison also shows that nothing else is reported, the clashing column included.
    EXPECT_EQ(run.err, "varnoke-calc: row 3: freq: 'ten' is not a number\n");
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u);
    // The file's own directivity column would stand twice: the analysis's is written.
    EXPECT_EQ(lines[0], "name,a,b,freq,gain,A,B,P," + kAnalysisColumns);
    // A batch row is the file's extra column followed by just what the design gives when run
    // alone.
    EXPECT_EQ(lines[1], "first," + loneDesignRows("22.86", "10", "100", "10").at(0));
    EXPECT_EQ(lines[2], "second," + loneDesignRows("19.05", "10", "200", "10").at(0));

    // A step of 45 gives the angles 0, 45 and 90: three lines for each of the two good horns. Line
    // index 3 is therefore the first of the second horn.
    const RunResult json = environment.run({"--input", "horns.csv", "--analyze", "--at", "10",
                                            "--pattern", "--step", "45", "--format", "json"});
    EXPECT_EQ(json.status, 2);
    ASSERT_EQ(json.outLines().size(), 2u * 3u);
    EXPECT_EQ(json.outLines()[3].rfind("{\"horn\":{\"name\":\"second\",\"a\":\"19.05\",", 0), 0u)
        << json.out;
    // In text each design is headed by its own columns as name=value, and a blank line parts one
    // design from the next.
    const RunResult text = environment.run({"--input", "horns.csv", "--analyze"});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out.rfind("name=first a=22.86 b=10.16 freq=10 gain=100 A=", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("\n\nname=second a=19.05 "), std::string::npos) << text.out;
}

TEST(AnalyzeMany, AHornRefusedAtAFrequencyIsNamedAndTheOthersAreWritten) {
    // 7 GHz is above the cut-off of a = 22.86 mm (6.56 GHz) and below that of 19.05 (7.87).
    const RunResult run = runWith({"--a", "22.86,19.05", "--b", "10.16", "--freq", "10", "--gain",
                                   "100", "--analyze", "--at", "7", "--format", "csv"});
    // A design refused by the analysis ends in status 3, where the unreadable batch row above ends
    // in 2. In both cases the other designs are still written.
    EXPECT_EQ(run.status, 3);
    // Designs of a sweep are counted from 1 in the order they are written, so a = 19.05 is design
    // 2. The message ends with the frequency that was refused.
    EXPECT_EQ(run.err, "varnoke-calc: design 2: the frequency must be above the feed's TE10 "
                       "cut-off c/(2a) (--at 7)\n");
    ASSERT_EQ(run.outLines().size(), 2u);
    EXPECT_EQ(run.outLines()[1], loneDesignRows("22.86", "10", "100", "7").at(0));
}

// One command line that must be turned down and what it must say. Both suites below use it, but
// read the message differently: the first as the beginning of the error text, the second as the
// whole line without its line break.
struct Refusal {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its table.
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class AnalyzeRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(AnalyzeRefusals, AreOneLineAndStatusOne) {
    const RunResult run = runWith(GetParam().arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the beginning is compared, as a pointer to --help may follow. A message in the table
    // that ends in a line break also fixes where its line ends.
    EXPECT_EQ(run.err.rfind(std::string("varnoke-calc: ") + GetParam().message, 0), 0u) << run.err;
}

// The feed alone, with neither frequency nor gain. A case has to add --aperture and --flare for a
// given horn, or --freq and --gain for a sized one.
const std::vector<std::string> kFeed = {"--a", "22.86", "--b", "10.16"};

// Several cases sit close to a limit. At 10 GHz 10000 wavelengths are about 299792 mm, so an
// aperture of 1e8 mm passes the 10^12 mm limit and fails only this one. A step of 0.001 gives
// 90001 angles; 8:19.1:0.1 is 112 frequencies, hence 10080112 rows, while 111 would give 9990111
// and stay within 10000000. The cut-off of a = 22.86 is about 6.557 GHz, just above the 6.5 asked
// for.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalyzeRefusals,
    ::testing::Values(
        Refusal{"aperture_without_flare",
                withArguments(kFeed, {"--aperture", "135,104", "--at", "10"}),
                "--aperture needs --flare"},
        Refusal{"zero_flare",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "0", "--at", "10"}),
                "the flare length must be greater than 0"},
        Refusal{"A_not_above_a",
                withArguments(kFeed, {"--aperture", "22.86,104", "--flare", "100", "--at", "10"}),
                "the aperture's A must be greater than the feed's a"},
        Refusal{"B_not_above_b",
                withArguments(kFeed, {"--aperture", "135,10", "--flare", "100", "--at", "10"}),
                "the aperture's B must be greater than the feed's b"},
        Refusal{"below_cutoff",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--at", "6.5"}),
                "the frequency must be above the feed's TE10 cut-off"},
        Refusal{"aperture_with_gain",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--at", "10",
                                      "--gain", "100"}),
                "--gain does nothing with --aperture"},
        Refusal{"at_alone", withArguments(kWorkedExample, {"--at", "10"}),
                "--at, --distance and --pattern go with --analyze or --aperture"},
        Refusal{"step_without_pattern", withArguments(kWorkedExample, {"--analyze", "--step", "2"}),
                "--step goes with --pattern"},
        Refusal{"zero_distance", withArguments(kWorkedExample, {"--analyze", "--distance", "0"}),
                "the sized horn: the distance must be greater than 0"},
        Refusal{"bad_aperture",
                withArguments(kFeed, {"--aperture", "135", "--flare", "100", "--at", "10"}),
                "--aperture must be A,B"},
        Refusal{"input_with_aperture",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--input", "-"}),
                "--input cannot be combined with --aperture"},
        Refusal{"input_with_inputs",
                {"--analyze", "--input", "-", "--a", "22.86"},
                "--a cannot be combined with --input"},
        Refusal{"bad_at_in_a_sweep",
                {"--analyze", "--a", "22.86,19.05", "--b", "10.16", "--freq", "10", "--gain", "100",
                 "--at", "ten"},
                "--at: 'ten' is not a number"},
        // Past the limits: refused before any work, where they ran away or into undefined
        // behaviour before.
        Refusal{
            "aperture_of_1e300",
            withArguments(kFeed, {"--aperture", "1e300,1e300", "--flare", "1e300", "--at", "10"}),
            "the feed's a and b, the aperture's A and B and the flare length must each be "
            "from 0.001 mm to 10^12 mm\n"},
        Refusal{"aperture_of_1e8_mm",
                withArguments(kFeed, {"--aperture", "1e8,1e8", "--flare", "1e3", "--at", "10"}),
                "the aperture's A and B must each be at most 10000 wavelengths at the frequency\n"},
        Refusal{"sized_horn_of_1e10",
                withArguments(kFeed, {"--freq", "10", "--gain", "1e10", "--analyze"}),
                "the sized horn: the aperture's A and B must each be at most 10000 wavelengths"},
        Refusal{"distance_below_a_micrometre",
                withArguments(kWorkedExample, {"--analyze", "--distance", "1e-4"}),
                "the sized horn: the distance must be at least 0.001 mm\n"},
        Refusal{"step_of_1e_minus_300",
                withArguments(kWorkedExample, {"--analyze", "--pattern", "--step", "1e-300"}),
                "the pattern's step must be from 0.001 to 90 degrees (--step 1e-300)\n"},
        Refusal{"step_above_90",
                withArguments(kWorkedExample, {"--analyze", "--pattern", "--step", "91"}),
                "the pattern's step must be from 0.001 to 90 degrees (--step 91)\n"},
        Refusal{"rows_of_112_frequencies",
                withArguments(kWorkedExample,
                              {"--analyze", "--pattern", "--step", "0.001", "--at", "8:19.1:0.1"}),
                "one horn's patterns would have more than 10000000 rows across its frequencies "
                "(--step 0.001)\n"},
        Refusal{"with_export",
                withArguments(kWorkedExample, {"--analyze", "--export", "stl", "--output", "-"}),
                "--export cannot be combined with the analysis"},
        // The export's options do nothing in an analysis, whichever horn it is of.
        Refusal{"with_lang", withArguments(kWorkedExample, {"--analyze", "--lang", "zh"}),
                "--lang cannot be combined with the analysis"},
        Refusal{"with_tabs", withArguments(kWorkedExample, {"--analyze", "--tabs", "3"}),
                "--tabs cannot be combined with the analysis"},
        Refusal{"with_page", withArguments(kWorkedExample, {"--analyze", "--page", "a3"}),
                "--page cannot be combined with the analysis"},
        Refusal{"with_wall", withArguments(kWorkedExample, {"--analyze", "--wall", "2"}),
                "--wall cannot be combined with the analysis"},
        Refusal{"given_horn_with_lang",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--at", "10",
                                      "--lang", "en"}),
                "--lang cannot be combined with the analysis"},
        Refusal{"batch_with_tabs",
                {"--analyze", "--input", "-", "--tabs", "3"},
                "--tabs cannot be combined with the analysis"},
        // --at gives the given horn's frequencies, so --freq would be ignored.
        Refusal{"given_horn_with_freq_and_at",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--at", "10",
                                      "--freq", "12"}),
                "--freq does nothing with --aperture and --at"},
        // Of two faults the same one is told first whatever the options' order in the table:
        // what the command does not use before what an option needs.
        Refusal{"unused_before_needs",
                withArguments(kWorkedExample, {"--analyze", "--bom", "--tabs", "3"}),
                "--tabs cannot be combined with the analysis"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A horn that cannot be analysed is no misuse of the command line: its one line stands alone,
// without the pointer to --help that a wrong option gets.
class UnanalysableHorns : public ::testing::TestWithParam<Refusal> {};

TEST_P(UnanalysableHorns, AreRefusedInTheirOneLineAlone) {
    const RunResult run = runWith(GetParam().arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Compares the whole error output, so a second line of any kind fails the test. The line break
    // is added here, and the messages in this table must not end with one.
    EXPECT_EQ(run.err, std::string("varnoke-calc: ") + GetParam().message + "\n");
}

// Most of these command lines also stand in the table above, where only the beginning of the
// message counts. Here the message must be complete, down to the option and value in brackets
// where there is one.
INSTANTIATE_TEST_SUITE_P(
    Table, UnanalysableHorns,
    ::testing::Values(
        Refusal{"zero_flare",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "0", "--at", "10"}),
                "the flare length must be greater than 0"},
        Refusal{"below_cutoff",
                withArguments(kFeed, {"--aperture", "135,104", "--flare", "100", "--at", "6.5"}),
                "the frequency must be above the feed's TE10 cut-off c/(2a) (--at 6.5)"},
        Refusal{"zero_distance", withArguments(kWorkedExample, {"--analyze", "--distance", "0"}),
                "the sized horn: the distance must be greater than 0"},
        Refusal{"aperture_of_1e8_mm",
                withArguments(kFeed, {"--aperture", "1e8,1e8", "--flare", "1e3", "--at", "10"}),
                "the aperture's A and B must each be at most 10000 wavelengths at the frequency"},
        Refusal{"step_of_1e_minus_300",
                withArguments(kWorkedExample, {"--analyze", "--pattern", "--step", "1e-300"}),
                "the pattern's step must be from 0.001 to 90 degrees (--step 1e-300)"},
        Refusal{"dish_of_zero", withArguments(kWorkedExample, {"--analyze", "--dish", "0"}),
                "the focal ratio f/D must be greater than 0"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace
} // namespace varnoke::cli::testing

// varnoke-calc's jobs (--exact, --beamwidth, --dish) and the dish's figures beside the
// analysis: the columns in every format, the values the horn library gives, sweeps and batches,
// the job's horn exported, and every refusal.

#include "cli_harness.h"

#include "horn/dish_feed.h"
#include "horn/export.h"
#include "horn/horn_geometry.h"
#include "horn/horn_jobs.h"

#include "calc/conversions.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace varnoke::cli::testing {
namespace {

constexpr double kFarField = std::numeric_limits<double>::infinity();
const std::string kAnalysis = "at,directivity,directivity_dbi,efficiency,s,t,hpbw_e,hpbw_h,"
                              "bw10_e,bw10_h,sidelobe_e,sidelobe_h,far_field";
const std::string kDish = "edge_angle,dish_efficiency,spillover,illumination,phase_centre";
const std::vector<std::string> kGuide = {"--waveguide", "WR-90", "--freq", "10"};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) {
        out.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

struct JobCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string inputColumns;
    bool dish;
    horn::JobOutcome (*expected)();
};

class Jobs : public ::testing::TestWithParam<JobCase> {};

TEST_P(Jobs, CsvHasTheInputsTheHornTheAnalysisAndForADishItsFigures) {
    const JobCase& c = GetParam();
    const RunResult run =
        runWith(withArguments(withArguments(kGuide, c.arguments), {"--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], c.inputColumns + ",A,B,P," + kAnalysis + (c.dish ? "," + kDish : ""));
    const std::vector<std::string> row = fields(lines[1]);
    const std::size_t horn = fields(c.inputColumns).size();
    const horn::JobOutcome outcome = c.expected();
    ASSERT_EQ(outcome.refusal, horn::JobRefusal::None);
    EXPECT_EQ(row[horn], formatNumber(outcome.horn.A));
    EXPECT_EQ(row[horn + 1], formatNumber(outcome.horn.B));
    EXPECT_EQ(row[horn + 2], formatNumber(outcome.horn.flare));
    const horn::HornAnalysis analysis = horn::analyzeHorn(outcome.horn, 10.0, kFarField).analysis;
    EXPECT_EQ(row[horn + 3], "10");
    EXPECT_EQ(row[horn + 4], formatNumber(analysis.directivity));
    EXPECT_EQ(row[horn + 9], formatNumber(*analysis.hpbwE));
    if (c.dish) {
        const horn::DishFigures dish = horn::dishFigures(outcome.horn, 10.0, 0.6).figures;
        ASSERT_EQ(row.size(), horn + 3 + 13 + 5);
        EXPECT_EQ(row[horn + 16], formatNumber(dish.edgeAngle));
        EXPECT_EQ(row[horn + 17], formatNumber(dish.efficiency));
        EXPECT_EQ(row[horn + 20], formatNumber(dish.phaseCentre));
    } else {
        EXPECT_EQ(row.size(), horn + 3 + 13);
    }
}

TEST_P(Jobs, JsonAndTextCarryTheSameColumns) {
    const JobCase& c = GetParam();
    const std::vector<std::string> arguments = withArguments(kGuide, c.arguments);
    const RunResult json = runWith(withArguments(arguments, {"--format", "json"}));
    const RunResult text = runWith(arguments);
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(json.out.rfind("{\"horn\":{\"a\":\"22.86\",\"b\":\"10.16\",\"freq\":\"10\",", 0), 0u)
        << json.out;
    EXPECT_EQ(text.out.rfind("a=22.86 b=10.16 freq=10 ", 0), 0u) << text.out;
    for (const std::string& name : fields(c.inputColumns)) {
        EXPECT_NE(json.out.find("\"" + name + "\":\""), std::string::npos) << name;
        EXPECT_NE(text.out.find(name + "="), std::string::npos) << name;
    }
    for (const std::string& name : fields(kAnalysis + (c.dish ? "," + kDish : ""))) {
        EXPECT_NE(json.out.find("\"" + name + "\":"), std::string::npos) << name;
        EXPECT_NE(text.out.find("\n  " + name + " "), std::string::npos) << name;
    }
    EXPECT_EQ(json.outLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EachJob, Jobs,
    ::testing::Values(
        JobCase{"exact_gain",
                {"--exact", "--gain", "100"},
                "a,b,freq,gain",
                false,
                [] {
                    return horn::sizeForGain(22.86, 10.16, 10.0, 100.0,
                                             horn::optimumPhaseConstants());
                }},
        JobCase{"exact_gain_db_and_phase",
                {"--exact", "--gain-db", "20", "--phase", "0.25,0.375"},
                "a,b,freq,gain_db",
                false,
                [] {
                    return horn::sizeForGain(22.86, 10.16, 10.0, 100.0, {0.25, 0.375});
                }},
        JobCase{"beamwidths_at_half_power",
                {"--beamwidth", "15.4,17.2"},
                "a,b,freq,beamwidth_e,beamwidth_h,level",
                false,
                [] {
                    return horn::sizeForBeamwidths(22.86, 10.16, 10.0, 15.4, 17.2, 0.5);
                }},
        JobCase{"beamwidths_at_10_db",
                {"--beamwidth", "45,50", "--level", "10"},
                "a,b,freq,beamwidth_e,beamwidth_h,level",
                false,
                [] {
                    return horn::sizeForBeamwidths(22.86, 10.16, 10.0, 45.0, 50.0, 0.1);
                }},
        JobCase{"dish_feed",
                {"--dish", "0.6"},
                "a,b,freq,f_over_d,taper",
                true,
                [] {
                    return horn::sizeDishFeed(22.86, 10.16, 10.0, 0.6, 0.1);
                }},
        JobCase{"best_dish_feed",
                {"--dish", "0.6", "--taper", "best"},
                "a,b,freq,f_over_d,taper",
                true,
                [] {
                    return horn::sizeDishFeed(22.86, 10.16, 10.0, 0.6, std::nullopt);
                }}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

TEST(JobRows, TheLevelsInputsShowAsTypedOrAsTheirDefaults) {
    const RunResult run = runWith(withArguments(kGuide, {"--beamwidth", "15.4,17.2"}));
    EXPECT_NE(run.out.find(" level=3.01029995663981 "), std::string::npos) << run.out;
    const RunResult dish = runWith(withArguments(kGuide, {"--dish", "0.6", "--format", "csv"}));
    EXPECT_EQ(fields(dish.outLines()[1])[4], "10");
}

// The rows of one job alone, the oracle for sweeps and batches.
std::string loneJobRow(const std::vector<std::string>& arguments) {
    const RunResult run = runWith(withArguments(arguments, {"--format", "csv"}));
    EXPECT_EQ(run.status, 0) << run.err;
    return run.outLines().at(1);
}

TEST(JobSweeps, EveryCombinationTheLastInputFastestAsEachAloneWouldBe) {
    const RunResult run = runWith({"--a", "22.86", "--b", "10.16", "--freq", "9,11", "--beamwidth",
                                   "50;60,50", "--level", "6:10:4", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 1u + 2u * 2u * 2u);
    std::vector<std::string> expected;
    for (const char* freq : {"9", "11"}) {
        for (const char* e : {"50", "60"}) {
            for (const char* level : {"6", "10"}) {
                expected.push_back(
                    loneJobRow({"--a", "22.86", "--b", "10.16", "--freq", freq, "--beamwidth",
                                std::string(e) + ",50", "--level", level}));
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

TEST(JobSweeps, AJobOutOfReachIsNamedAndTheOthersAreWritten) {
    const RunResult run =
        runWith(withArguments(kGuide, {"--dish", "0.6,0,0.8", "--format", "csv"}));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "varnoke-calc: design 2: the focal ratio f/D must be greater than 0\n");
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], loneJobRow(withArguments(kGuide, {"--dish", "0.6"})));
    EXPECT_EQ(lines[2], loneJobRow(withArguments(kGuide, {"--dish", "0.8"})));
}

TEST(JobBatches, TheHeaderNamesTheJobAndItsOtherColumnsPassThrough) {
    FakeEnvironment environment;
    environment.files["feeds.csv"] = "name,a,b,freq,f_over_d,dish_efficiency\n"
                                     "deep,22.86,10.16,10,0.45,x\n"
                                     "broken,22.86,10.16,ten,0.6,x\n"
                                     "flat,22.86,10.16,10,-1,x\n"
                                     "shallow,22.86,10.16,10,0.8,x\n";
    const RunResult run = environment.run({"--input", "feeds.csv", "--format", "csv"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "varnoke-calc: row 3: freq: 'ten' is not a number\n"
                       "varnoke-calc: row 4: the focal ratio f/D must be greater than 0\n");
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u);
    // The file's own dish_efficiency would stand twice: the job's is written; the taper the
    // file leaves out is the default's, after the file's columns.
    EXPECT_EQ(lines[0], "name,a,b,freq,f_over_d,taper,A,B,P," + kAnalysis + "," + kDish);
    const std::string deep = loneJobRow(withArguments(kGuide, {"--dish", "0.45"}));
    EXPECT_EQ(lines[1], "deep," + deep);

    environment.files["gains.csv"] = "a,b,freq,gain_db\n22.86,10.16,10,20\n";
    const RunResult exact = environment.run(
        {"--input", "gains.csv", "--exact", "--phase", "0.25,0.375", "--format", "csv"});
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.outLines()[1], loneJobRow(withArguments(kGuide, {"--exact", "--gain-db", "20",
                                                                     "--phase", "0.25,0.375"})));
    environment.files["widths.csv"] = "a,b,freq,beamwidth_e,beamwidth_h,level\n"
                                      "22.86,10.16,10,45,50,10\n";
    const RunResult widths = environment.run({"--input", "widths.csv", "--format", "csv"});
    ASSERT_EQ(widths.status, 0) << widths.err;
    EXPECT_EQ(widths.outLines()[1],
              loneJobRow(withArguments(kGuide, {"--beamwidth", "45,50", "--level", "10"})));
}

TEST(JobExport, WritesTheHornTheJobMade) {
    const RunResult run =
        runWith(withArguments(kGuide, {"--dish", "0.6", "--export", "openems", "--output", "-"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const horn::JobOutcome feed = horn::sizeDishFeed(22.86, 10.16, 10.0, 0.6, 0.1);
    const double wavelength = horn::kSpeedOfLightMmGHz / 10.0;
    const horn::HornGeometry geometry{feed.horn.a,     feed.horn.b,      feed.horn.A, feed.horn.B,
                                      feed.horn.flare, 1.5 * wavelength, 1.0,         10.0,
                                      wavelength};
    EXPECT_EQ(run.out, horn::exportHorn(horn::ExportKind::OpenEms, geometry, {}).bytes);
}

TEST(AnalyzeWithADish, AddsTheDishsFiguresAtEveryFrequency) {
    const RunResult run =
        runWith({"--a", "22.86", "--b", "10.16", "--aperture", "135,104", "--flare", "168",
                 "--analyze", "--at", "9;11", "--dish", "0.6", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.outLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a,b,A,B,P," + kAnalysis + "," + kDish);
    const horn::HornShape shape{22.86, 10.16, 135.0, 104.0, 168.0};
    for (int i = 0; i < 2; ++i) {
        const horn::DishFigures dish = horn::dishFigures(shape, i == 0 ? 9.0 : 11.0, 0.6).figures;
        const std::vector<std::string> row = fields(lines[1 + i]);
        EXPECT_EQ(row[18], formatNumber(dish.edgeAngle));
        EXPECT_EQ(row[19], formatNumber(dish.efficiency));
        EXPECT_EQ(row[22], formatNumber(dish.phaseCentre));
    }
    // The sized horn of a design, with --analyze, the same way.
    const RunResult sized =
        runWith(withArguments(kWorkedExample, {"--analyze", "--dish", "0.6", "--format", "csv"}));
    ASSERT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.outLines()[0], "a,b,freq,gain,A,B,P," + kAnalysis + "," + kDish);
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

class JobRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(JobRefusals, AreOneLineWithStatusOneAndNothingWritten) {
    const Refusal& c = GetParam();
    const RunResult run = runWith(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "varnoke-calc: " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Each, JobRefusals,
    ::testing::Values(
        Refusal{"two_jobs", withArguments(kGuide, {"--exact", "--gain", "100", "--dish", "0.6"}),
                "--exact, --beamwidth and --dish each size a horn for a job; give one of them"},
        Refusal{"a_job_without_its_frequency",
                {"--waveguide", "WR-90", "--beamwidth", "20,20"},
                "missing --freq (or give --input FILE)"},
        Refusal{"exact_without_a_gain", withArguments(kGuide, {"--exact"}),
                "--exact needs exactly one of --gain and --gain-db"},
        Refusal{"a_gain_beside_beamwidths",
                withArguments(kGuide, {"--beamwidth", "20,20", "--gain", "100"}),
                "--gain goes with --exact; --beamwidth and --dish size the horn without a gain"},
        Refusal{"a_focal_ratio_of_zero", withArguments(kGuide, {"--dish", "0"}),
                "the focal ratio f/D must be greater than 0"},
        Refusal{"a_taper_of_zero", withArguments(kGuide, {"--dish", "0.6", "--taper", "0"}),
                "the taper must be greater than 0 dB"},
        Refusal{"an_h_plane_too_wide", withArguments(kGuide, {"--beamwidth", "60,100"}),
                "the H-plane width must be less than 86.469331376485°, its width as A comes "
                "down to a"},
        Refusal{"an_e_plane_too_narrow", withArguments(kGuide, {"--beamwidth", "8,60"}),
                "the E-plane width must be at least 60.1607453995668°, the narrowest this flare "
                "length allows"},
        Refusal{"a_gain_below_the_smallest_horn", withArguments(kGuide, {"--exact", "--gain", "1"}),
                "the gain must be greater than 1.58975400952392, the directivity of these phase "
                "constants' smallest horn on this feed"},
        Refusal{"a_phase_that_is_no_pair",
                withArguments(kGuide, {"--exact", "--gain", "100", "--phase", "0.25"}),
                "--phase must be S,T, not '0.25'"},
        Refusal{"a_job_at_other_frequencies", withArguments(kGuide, {"--dish", "0.6", "--at", "9"}),
                "--at cannot be combined with a job, whose horn is analysed at its frequency in "
                "the far field"},
        Refusal{"a_list_exported",
                withArguments(kGuide, {"--dish", "0.5,0.6", "--export", "stl", "--output", "-"}),
                "--export writes one job's horn, not a list or a range"},
        Refusal{"a_dish_beside_patterns",
                withArguments(kWorkedExample, {"--analyze", "--dish", "0.6", "--pattern"}),
                "--dish gives the far field's figures beside the analysis's; leave out --pattern "
                "and --distance"},
        Refusal{"a_dish_of_zero_beside_the_analysis",
                withArguments(kWorkedExample, {"--analyze", "--dish", "0"}),
                "the focal ratio f/D must be greater than 0"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(JobRefusals, SpeakTheUsersLanguage) {
    FakeEnvironment environment;
    environment.language = "zh";
    const RunResult run = environment.run(withArguments(kGuide, {"--dish", "0.6", "--taper", "0"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "varnoke-calc: 锥削须大于 0 dB\n");
}

} // namespace
} // namespace varnoke::cli::testing

// varnoke-calc --export as a user runs it: the options, the file or standard output, and the
// requests that write nothing.

#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace varnoke::cli {
namespace {

using testing::runWith;
using testing::withArguments;

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
};

// "OUT" stands for a file that must not come into being.
TEST(HornExport, StoppedMeaninglessAndMalformedRequestsExportNothing) {
    const std::vector<std::string> stl = {"--export", "stl", "--output", "OUT"};
    const auto design = [&](const char* a, const char* b, const char* freq, const char* gain,
                            const std::vector<std::string>& more) {
        return withArguments({"--a", a, "--b", b, "--freq", freq, "--gain", gain}, more);
    };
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
    };
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / "varnoke-export-refusal.stl";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        std::filesystem::remove(target);
        std::vector<std::string> arguments = refusal.arguments;
        std::replace(arguments.begin(), arguments.end(), std::string("OUT"), target.string());
        const testing::RunResult result = runWith(arguments);
        EXPECT_EQ(result.status, refusal.status) << result.err;
        EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(HornExport, WritesTheRequestedKindToTheFileOrStandardOutput) {
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / "varnoke-export-written.svg";
    std::filesystem::remove(target);
    const testing::RunResult toFile = runWith(
        withArguments(testing::kWorkedExample, {"--export", "svg", "--output", target.string()}));
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    const testing::RunResult toOutput =
        runWith(withArguments(testing::kWorkedExample, {"--export", "svg", "--output", "-"}));
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(std::filesystem::file_size(target), toOutput.out.size());
    EXPECT_TRUE(toOutput.out.starts_with("<?xml"));
    std::filesystem::remove(target);

    const testing::RunResult decibels =
        runWith({"--a", "22.86", "--b", "10.16", "--freq", "10", "--gain-db", "20", "--export",
                 "openems", "--output", "-", "--wall", "2"});
    EXPECT_EQ(decibels.status, 0) << decibels.err;
    EXPECT_NE(decibels.out.find("\nWALL = 2\n"), std::string::npos);
    EXPECT_NE(decibels.out.find("Aperture: A x B = 135.000000 x"), std::string::npos);
}

} // namespace
} // namespace varnoke::cli

// varnoke-calc reads the core's table of the inputs: its options, a batch's columns and the
// prompt for a wrong entry are the rows' own.
#include "tests/cli/cli_harness.h"

#include "calc/result_names.h"
#include "cli/program.h"
#include "tables/design_evaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

const std::array<std::string, kInputCount> kWorked = {"22.86", "10.16", "10", "100"};

TEST(InputTableTest, EachOptionIsItsRowsNameAndAWrongEntryGetsItsRowsPrompt) {
    for (std::size_t i = 0; i < kInputCount; ++i) {
        std::vector<std::string> arguments;
        for (std::size_t k = 0; k < kInputCount; ++k) {
            arguments.push_back("--" + std::string(kInputColumns[k].name));
            arguments.push_back(k == i ? "x" : kWorked[k]);
        }
        const testing::RunResult result = testing::runWith(arguments);
        const std::string name(kInputColumns[i].name);
        EXPECT_EQ(result.err, "varnoke-calc: " + name + ": 'x' is not a number\n");
        EXPECT_EQ(result.out, "stop        not_a_number: " +
                                  std::string(kInputColumns[i].invalidPrompt) + "\n");
    }
}

// The batch with its input columns in the table's order, or in the reverse order.
std::string batch(bool reversed) {
    std::string header;
    std::string row;
    for (std::size_t n = 0; n < kInputCount; ++n) {
        const std::size_t k = reversed ? kInputCount - 1 - n : n;
        const char* end = n + 1 < kInputCount ? "," : "\n";
        header += std::string(kInputColumns[k].name) + end;
        row += kWorked[k] + end;
    }
    return header + row;
}

TEST(InputTableTest, ABatchFindsEachColumnByItsRowsName) {
    std::array<std::string, 2> results;
    for (const bool reversed : {false, true}) {
        testing::FakeEnvironment environment;
        environment.files["designs.csv"] = batch(reversed);
        const testing::RunResult result =
            environment.run({"--input", "designs.csv", "--format", "csv"});
        ASSERT_EQ(result.status, kExitComplete) << result.err;
        const std::string line = result.outLines().at(1);
        // The results after the four inputs.
        std::size_t cut = 0;
        for (std::size_t k = 0; k < kInputCount; ++k) {
            cut = line.find(',', cut) + 1;
        }
        results[reversed ? 1 : 0] = line.substr(cut);
    }
    EXPECT_EQ(results[0].rfind("135,104.022840396592,", 0), 0u) << results[0];
    EXPECT_EQ(results[1], results[0]);
}

} // namespace
} // namespace varnoke::cli

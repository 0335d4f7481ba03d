// Feeds every committed seed of one fuzz target to its entry function, as libFuzzer does when it
// starts, but in the normal build and without libFuzzer: a seed that breaks a property aborts
// its test with the property's message. Built once per target (see CMakeLists.txt), with
// VARNOKE_FUZZ_CORPUS naming the target's seed folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> seedFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(VARNOKE_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int replay(const std::vector<std::uint8_t>& input) {
    // As libFuzzer does, a valid pointer even to no bytes: an empty vector's may be null.
    static const std::uint8_t kNothing = 0;
    return LLVMFuzzerTestOneInput(input.empty() ? &kNothing : input.data(), input.size());
}

class CorpusReplayTest : public testing::TestWithParam<fs::path> {};

TEST_P(CorpusReplayTest, KeepsEveryProperty) {
    std::ifstream probe(GetParam(), std::ios::binary);
    ASSERT_TRUE(probe.good()) << "cannot read " << GetParam();
    EXPECT_EQ(replay(contents(GetParam())), 0);
}

// A test name may hold letters, digits and underscores only.
std::string testName(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CorpusReplayTest, testing::ValuesIn(seedFiles()), testName);

// libFuzzer always tries the empty input first.
TEST(CorpusReplayTest, KeepsEveryPropertyOnTheEmptyInput) {
    EXPECT_EQ(replay({}), 0);
}

TEST(CorpusReplayTest, HasSeeds) {
    EXPECT_FALSE(seedFiles().empty()) << VARNOKE_FUZZ_CORPUS << " holds no seeds";
}

} // namespace

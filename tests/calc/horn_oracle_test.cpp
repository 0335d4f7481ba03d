// designHorn against the step sequence of horn_oracle.h, bit for bit: over the design_horn fuzz
// seeds, a seeded random sample of designs, and the designs on either side of every place where
// a step starts to fail. The worked examples (dimensioning_test.cpp) check what the numbers
// mean; these check that no operation was regrouped, merged or reordered, which the examples
// alone cannot see because their values come out the same either way.
#include "calc/dimensioning.h"
#include "tests/calc/horn_oracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace varnoke {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

// Runs designs through both computations and keeps what it saw.
class Comparison {
public:
    void check(const HornInputs& in) {
        const HornDesign design = designHorn(in);
        ++m_designs;
        m_resultsDone.insert(design.resultsDone);
        m_reasons.insert(design.stopReason);
        const std::vector<std::string> problems = oracle::mismatches(in, design);
        if (problems.empty()) {
            return;
        }
        if (m_disagreements++ < kReported) {
            m_report += "\n  " + oracle::describe(in) + ": " + problems.front();
        }
    }

    testing::AssertionResult allAgree() const {
        if (m_designs == 0) {
            return testing::AssertionFailure() << "no designs were compared";
        }
        if (m_disagreements == 0) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << m_disagreements << " of " << m_designs
                                           << " designs differ from the steps, first:" << m_report;
    }

    const std::set<int>& resultsDoneSeen() const { return m_resultsDone; }
    const std::set<StopReason>& reasonsSeen() const { return m_reasons; }

private:
    static constexpr std::size_t kReported = 8;
    std::size_t m_designs = 0;
    std::size_t m_disagreements = 0;
    std::string m_report;
    std::set<int> m_resultsDone;
    std::set<StopReason> m_reasons;
};

// Doubles built from the raw output of mt19937_64, which the standard fixes to the bit: every
// standard library draws the same sample (the distribution classes do not).
class Draw {
public:
    explicit Draw(std::uint64_t seed)
        : m_engine(seed) {}

    std::uint64_t bits() { return m_engine(); }

    // Uniform over [2^low, 2^high) in the exponent, any mantissa: spread like real designs,
    // which span decades.
    double magnitude(int low, int high) {
        const std::uint64_t span = static_cast<std::uint64_t>(high - low);
        const auto exponent = static_cast<std::uint64_t>(low + 1023) + bits() % span;
        return std::bit_cast<double>(exponent << 52 | (bits() >> 12));
    }

    // Any finite or infinite double, subnormals included, of either sign.
    double anyExponent() {
        const double value = std::bit_cast<double>((bits() >> 1) % kBeyondInfinity);
        return bits() & 1 ? -value : value;
    }

    HornInputs typicalDesign() {
        return {magnitude(0, 7), magnitude(-1, 6), magnitude(-4, 9), magnitude(0, 20)};
    }

    // A design that reaches every result with inputs of any size: the starting points from which
    // pushing a single input towards an end makes the later steps fail first.
    HornInputs completeWideDesign() {
        for (;;) {
            const HornInputs in{magnitude(-600, 600), magnitude(-600, 600), magnitude(-600, 600),
                                magnitude(-600, 600)};
            if (oracle::expectedDesign(in).reason == StopReason::None) {
                return in;
            }
        }
    }

private:
    // One past the bits of +infinity: what lies beyond are NaNs.
    static constexpr std::uint64_t kBeyondInfinity = 0x7FF0000000000001u;
    std::mt19937_64 m_engine;
};

constexpr std::uint64_t kSampleSeed = 0x5EED2026u;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HornOracleTest, AgreesOnEveryFuzzSeed) {
    Comparison comparison;
    for (const auto& entry : std::filesystem::directory_iterator(VARNOKE_DESIGN_HORN_SEEDS)) {
        const std::vector<std::uint8_t> bytes = fileBytes(entry.path());
        comparison.check(oracle::hornInputsFromBytes(bytes.data(), bytes.size()));
    }
    EXPECT_TRUE(comparison.allAgree());
}

TEST(HornOracleTest, AgreesOnTypicalDesigns) {
    Draw draw(kSampleSeed);
    Comparison comparison;
    for (int i = 0; i < 60000; ++i) {
        comparison.check(draw.typicalDesign());
    }
    EXPECT_TRUE(comparison.allAgree());
    EXPECT_EQ(comparison.reasonsSeen().count(StopReason::None), 1u) << "no design was complete";
}

TEST(HornOracleTest, AgreesOnArbitraryDoubles) {
    Draw draw(kSampleSeed + 1);
    Comparison comparison;
    for (int i = 0; i < 20000; ++i) {
        comparison.check(
            {draw.anyExponent(), draw.anyExponent(), draw.anyExponent(), draw.anyExponent()});
    }
    // Any bit pattern at all, NaNs included, in one input at a time.
    for (int i = 0; i < 10000; ++i) {
        HornInputs in = draw.typicalDesign();
        double* slots[] = {&in.a, &in.b, &in.freq, &in.gain};
        *slots[i % 4] = std::bit_cast<double>(draw.bits());
        comparison.check(in);
    }
    EXPECT_TRUE(comparison.allAgree());
}

// The bits of doubles of one sign grow with their magnitude, so bisecting the bits between two
// values that reach different numbers of results finds two neighbouring doubles where a step
// starts to fail.
double lastBefore(HornInputs in, double HornInputs::*slot, double inside, double outside) {
    auto reached = [&](double value) {
        in.*slot = value;
        return oracle::expectedDesign(in).results.size();
    };
    const std::size_t insideCount = reached(inside);
    std::uint64_t near = std::bit_cast<std::uint64_t>(inside);
    std::uint64_t far = std::bit_cast<std::uint64_t>(outside);
    while (near + 1 != far && far + 1 != near) {
        const std::uint64_t middle = near < far ? near + (far - near) / 2 : far + (near - far) / 2;
        (reached(std::bit_cast<double>(middle)) == insideCount ? near : far) = middle;
    }
    return std::bit_cast<double>(near);
}

// The doubles `steps` places either side of `centre`, of the same sign.
std::vector<double> neighbours(double centre, int steps) {
    std::vector<double> values;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(centre);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    for (int k = -steps; k <= steps; ++k) {
        if ((k < 0 && magnitude < static_cast<std::uint64_t>(-k)) ||
            magnitude + static_cast<std::uint64_t>(std::max(k, 0)) >= 0x7FF0000000000000u) {
            continue;
        }
        values.push_back(std::bit_cast<double>(bits + static_cast<std::uint64_t>(k)));
    }
    return values;
}

TEST(HornOracleTest, AgreesNextToEveryPlaceAStepStartsToFail) {
    constexpr double HornInputs::*kSlots[] = {&HornInputs::a, &HornInputs::b, &HornInputs::freq,
                                              &HornInputs::gain};
    // Towards zero every quotient by the input grows past the range; towards the largest
    // doubles every product does.
    constexpr double kEnds[] = {kSmallest, kLargest, -kSmallest, -kLargest};
    constexpr int kSteps = 40;
    Draw draw(kSampleSeed + 2);
    Comparison comparison;
    for (int base = 0; base < 60; ++base) {
        const HornInputs typical = base % 2 ? draw.completeWideDesign() : draw.typicalDesign();
        for (double HornInputs::*slot : kSlots) {
            for (double end : kEnds) {
                HornInputs in = typical;
                const double inside = end < 0 ? -(typical.*slot) : typical.*slot;
                in.*slot = inside;
                const std::size_t insideCount = oracle::expectedDesign(in).results.size();
                in.*slot = end;
                if (oracle::expectedDesign(in).results.size() == insideCount) {
                    continue; // nothing fails on the way to this end
                }
                for (double value : neighbours(lastBefore(typical, slot, inside, end), kSteps)) {
                    in.*slot = value;
                    comparison.check(in);
                }
            }
            // Zero and the smallest doubles themselves, of both signs.
            for (double value : {0.0, -0.0, kSmallest, -kSmallest, 2 * kSmallest}) {
                HornInputs in = typical;
                in.*slot = value;
                comparison.check(in);
            }
        }
        // The waveguide as wide as the aperture, or all but: the differences A - a and B - b
        // shrink to nothing.
        const oracle::ExpectedDesign expected = oracle::expectedDesign(typical);
        ASSERT_GE(expected.results.size(), 2u) << oracle::describe(typical);
        for (double a : neighbours(expected.results[0], kSteps)) {
            comparison.check({a, typical.b, typical.freq, typical.gain});
        }
        for (double b : neighbours(expected.results[1], kSteps)) {
            comparison.check({typical.a, b, typical.freq, typical.gain});
        }
    }
    EXPECT_TRUE(comparison.allAgree());
    // The sample reaches each step's failure: every count of results and every reason. RH and
    // RE cannot overflow once B is in range: both are about 0.07 * wavelength * gain, less
    // than the gain when the wavelength is below 1 and less than wavelength^2 * gain, already
    // computed for B, otherwise; so no design stops with 2 or 3 results.
    EXPECT_EQ(comparison.resultsDoneSeen(), (std::set<int>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(comparison.reasonsSeen(),
              (std::set<StopReason>{StopReason::None, StopReason::ZeroFrequency,
                                    StopReason::NegativeGain, StopReason::ZeroGain,
                                    StopReason::ApertureEqualsWaveguide, StopReason::OutOfRange}));
}

} // namespace
} // namespace varnoke

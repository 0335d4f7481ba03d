/*
 * Checks designHorn in three ways: against worked designs written out to the last bit, against the
 * separately written steps of oracle::expectedDesign, and against inputs that make a step
 * undefined. Two parameterised suites carry the tables, one row per design, while single tests pin
 * the constants, the choice of pi and the closed forms. The fields depend on one another in order,
 * wavelength, A, B, RH, RE, L, ratioRHRE, correctedL, so a step that fails leaves the later ones
 * as NaN. resultsDone counts from A, which is why a complete design reports 7 and not 8.
 */
#include "calc/dimensioning.h"
#include "calc/dimensioning_constants.h"
#include "tests/calc/horn_oracle.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace varnoke {
namespace {

// Comparing bits also separates 0.0 from -0.0 and lets two identical NaNs match, neither of which
// == does.
std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Compares doubles bit for bit: the fields show fifteen digits, so nothing less will do.
#define EXPECT_SAME_DOUBLE(actual, expected)                                                       \
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << #actual << " = " << (actual)

// The oracle repeats these factors as literals (300, 0.45, 0.51, 4, 3.1415926, 3 and 2) and does
// not read the constants header, so changing one means changing both places and the worked values
// below.
TEST(DimensioningConstantsTest, HaveTheirExactBitPatterns) {
    using namespace dimensioning;
    EXPECT_EQ(bitsOf(kSpeedOfLightMmGHz), 0x4072C00000000000u);
    EXPECT_EQ(bitsOf(kOptimumHPlaneFactor), 0x3FDCCCCCCCCCCCCDu);
    EXPECT_EQ(bitsOf(kApertureEfficiency), 0x3FE051EB851EB852u);
    EXPECT_EQ(bitsOf(kFourOfFourPi), bitsOf(4.0));
    EXPECT_EQ(bitsOf(kPiToSevenDecimals), 0x400921FB4D12D84Au);
    EXPECT_EQ(bitsOf(kSlantRadiusHDivisor), 0x4008000000000000u);
    EXPECT_EQ(bitsOf(kSlantRadiusEDivisor), 0x4000000000000000u);
}

struct WorkedExample {
    const char* name;
    HornInputs inputs;
    HornDesign expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const WorkedExample& e, std::ostream* out) {
    *out << e.name;
}

class DesignHornExampleTest : public testing::TestWithParam<WorkedExample> {};

// At whatever optimisation level this build uses, every value to the last bit.
TEST_P(DesignHornExampleTest, ComputesEveryValueBitForBit) {
    const HornDesign& want = GetParam().expected;
    const HornDesign d = designHorn(GetParam().inputs);
    EXPECT_EQ(d.resultsDone, 7);
    EXPECT_EQ(d.stopReason, StopReason::None);
    EXPECT_SAME_DOUBLE(d.wavelength, want.wavelength);
    EXPECT_SAME_DOUBLE(d.A, want.A);
    EXPECT_SAME_DOUBLE(d.B, want.B);
    EXPECT_SAME_DOUBLE(d.RH, want.RH);
    EXPECT_SAME_DOUBLE(d.RE, want.RE);
    EXPECT_SAME_DOUBLE(d.L, want.L);
    EXPECT_SAME_DOUBLE(d.ratioRHRE, want.ratioRHRE);
    EXPECT_SAME_DOUBLE(d.correctedL, want.correctedL);
}

// The step sequence that horn_oracle_test.cpp holds the core to gives the same values, so the
// core is held to the right sequence.
TEST_P(DesignHornExampleTest, TheOracleGivesTheSameValues) {
    const HornDesign& want = GetParam().expected;
    const oracle::ExpectedDesign steps = oracle::expectedDesign(GetParam().inputs);
    EXPECT_EQ(steps.reason, StopReason::None);
    // ASSERT, because the loop below indexes both sequences by the same i and a shorter kResults
    // would be read past its end.
    ASSERT_EQ(steps.results.size(), contract::kResults.size());
    EXPECT_SAME_DOUBLE(steps.wavelength, want.wavelength);
    for (std::size_t i = 0; i < steps.results.size(); ++i) {
        EXPECT_SAME_DOUBLE(steps.results[i], want.*contract::kResults[i].value) << "result " << i;
    }
}

// Fills HornDesign by position, so the arguments must keep the order in which that struct declares
// its fields.
HornDesign computed(double wavelength, double A, double B, double RH, double RE, double L,
                    double ratioRHRE, double correctedL) {
    return {wavelength, A, B, RH, RE, L, ratioRHRE, correctedL, 7, StopReason::None};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignHornExampleTest,
    testing::Values(
        WorkedExample{"StandardWaveguideAtTenGigahertz",
                      {22.86, 10.16, 10, 100},
                      computed(30.0, 135.0, 104.02284039659219, 202.5, 180.34585540291485,
                               168.20999999999998, 1.0862710385670626, 162.73132109575855)},
        WorkedExample{"SmallWaveguideAtThirtyFiveGigahertz",
                      {7.112, 3.556, 35, 500},
                      computed(8.571428571428571, 86.2483362749919, 66.45775495411178,
                               289.28571428571433, 257.6369362898782, 265.43134110174657,
                               1.0315537982961658, 243.85138265389693)}),
    [](const testing::TestParamInfo<WorkedExample>& info) { return info.param.name; });

TEST(DesignHornTest, FullPiWouldGiveADifferentApertureSide) {
    // B computed with the double nearest pi, in the same order: it must not match, or the
    // worked examples could not tell the two constants apart.
    const double wavelength = 300.0 / 10.0;
    // The parentheses repeat the order of the steps: 0.45 * 30 = 13.5, times 10 gives 135. Another
    // grouping could change the last bits and spoil the exact comparison of B below.
    const double A = (0.45 * wavelength) * std::sqrt(100.0);
    const double u = (((wavelength * wavelength) * 100.0) / 0.51) / 4.0;
    const double withFullPi = (u / 3.141592653589793) / A;
    const double withSevenDecimals = (u / dimensioning::kPiToSevenDecimals) / A;
    EXPECT_NE(bitsOf(withFullPi), bitsOf(designHorn({22.86, 10.16, 10, 100}).B));
    EXPECT_SAME_DOUBLE(withSevenDecimals, designHorn({22.86, 10.16, 10, 100}).B);
    // The two values of pi differ by about 5.4e-8, or 1.7e-8 of pi, and B inherits that relative
    // difference: far more than rounding could cause.
    EXPECT_GT(std::fabs(withFullPi - withSevenDecimals) / withSevenDecimals, 1e-8);
}

TEST(DesignHornTest, AlgebraicShortcutsAgreeOnlyApproximately) {
    // The closed forms are the same quantities; they confirm the step order computes the right
    // thing without being bit-exact.
    const HornInputs in{22.86, 10.16, 10, 100};
    const HornDesign d = designHorn(in);
    // Substituting L = (A - a) * RH / A and the ratio into L * RE * ratio / RH cancels A, RH and A
    // - a. Here (104.02 - 10.16) * 180.35 / 104.02 gives about 162.73.
    const double correctedFromEPlane = (d.B - in.b) * d.RE / d.B;
    EXPECT_NEAR(d.correctedL, correctedFromEPlane, 1e-12 * d.correctedL);
    // The tolerance is absolute: near 1.086 neighbouring doubles lie 2.2e-16 apart, so 1e-15
    // leaves room for only about four of them.
    EXPECT_NEAR(d.ratioRHRE, d.A * (d.B - in.b) / (d.B * (d.A - in.a)), 1e-15);
}

struct StopCase {
    const char* name;
    HornInputs inputs;
    int resultsDone;
    StopReason reason;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class DesignHornStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(DesignHornStopTest, StopsAtTheFirstUndefinedStep) {
    const StopCase& c = GetParam();
    const HornDesign d = designHorn(c.inputs);
    EXPECT_EQ(d.resultsDone, c.resultsDone);
    EXPECT_EQ(d.stopReason, c.reason);
    // Must list the results in the order they are computed, since resultsDone is used as the index
    // of the first unset one.
    const double results[] = {d.A, d.B, d.RH, d.RE, d.L, d.ratioRHRE, d.correctedL};
    for (int i = 0; i < 7; ++i) {
        if (i < d.resultsDone) {
            EXPECT_TRUE(std::isfinite(results[i])) << "result " << i;
        } else {
            EXPECT_TRUE(std::isnan(results[i])) << "result " << i << " should be unset";
        }
    }
}

constexpr double kHuge = 1e300;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected counts follow from the first step that fails. A frequency of 1e-307 makes 300 /
// freq exceed the largest double, so nothing is reached. With 1e-150 and a gain of 1e300, A is
// still about 1.35e302, but wavelength squared times gain overflows on the way to B. The waveguide
// side a first enters at L, so a NaN there, or -1e307 multiplied by RH = 202.5, leaves four
// results. With a = 135, L is a valid zero and the ratio's division by A - a is what stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignHornStopTest,
    testing::Values(
        StopCase{"ZeroFrequency", {22.86, 10.16, 0, 100}, 0, StopReason::ZeroFrequency},
        StopCase{"NegativeZeroFrequency", {22.86, 10.16, -0.0, 100}, 0, StopReason::ZeroFrequency},
        StopCase{"NegativeGain", {22.86, 10.16, 10, -1}, 0, StopReason::NegativeGain},
        StopCase{"ZeroGain", {22.86, 10.16, 10, 0}, 1, StopReason::ZeroGain},
        StopCase{"NegativeZeroGain", {22.86, 10.16, 10, -0.0}, 1, StopReason::ZeroGain},
        StopCase{"ApertureEqualsWaveguide",
                 {135, 10.16, 10, 100},
                 5,
                 StopReason::ApertureEqualsWaveguide},
        StopCase{"TinyFrequencyOverflowsTheWavelength",
                 {22.86, 10.16, 1e-307, 100},
                 0,
                 StopReason::OutOfRange},
        StopCase{"HugeGainOverflowsB", {22.86, 10.16, 1e-150, kHuge}, 1, StopReason::OutOfRange},
        StopCase{
            "HugeNegativeWaveguideOverflowsL", {-1e307, 10.16, 10, 100}, 4, StopReason::OutOfRange},
        StopCase{"NotANumber", {kNaN, 10.16, 10, 100}, 4, StopReason::OutOfRange},
        // Meaningless but defined inputs compute without complaint.
        StopCase{"NegativeFrequency", {22.86, 10.16, -10, 100}, 7, StopReason::None},
        StopCase{"WaveguideWiderThanAperture", {500, 400, 10, 100}, 7, StopReason::None}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(DesignHornTest, ApertureEqualToWaveguideKeepsTheEarlierResults) {
    const HornDesign d = designHorn({135, 10.16, 10, 100});
    EXPECT_SAME_DOUBLE(d.A, 135.0);
    EXPECT_SAME_DOUBLE(d.RH, 202.5);
    // Compared by bits, so L must be positive zero, which is what 135 - 135 yields before the
    // multiplication by RH and division by A.
    EXPECT_SAME_DOUBLE(d.L, 0.0);
}

} // namespace
} // namespace varnoke

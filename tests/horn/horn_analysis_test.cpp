// The analysis's limits and refusals, and its bits on every target. Its accuracy is checked
// against mpmath in test_against_mpmath.py.

#include "horn/fresnel.h"
#include "horn/horn_analysis.h"
#include "horn/portable_math.h"

#include "bit_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace varnoke::horn;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;
const HornShape kExample{22.86, 10.16, 135.0, 104.022840396592, 168.21};

HornShape withFlare(HornShape horn, double flare) {
    horn.flare = flare;
    return horn;
}

TEST(HornLimits, PhaseFactorsReachOneAndEfficiencyEightOverPiSquaredAsTheApexRecedes) {
    // t and s fall as 1/P: from 1e3 mm to 1e12 mm they go from 0.1 to 1e-10.
    double previousGap = 1.0;
    for (double flare : {1e3, 1e5, 1e8, 1e12}) {
        const HornPatterns patterns(withFlare(kExample, flare), 10.0, kInf);
        const double gap = std::fabs(patterns.rE() - 1.0) + std::fabs(patterns.rH() - 1.0);
        EXPECT_LT(gap, previousGap) << flare;
        previousGap = gap;
    }
    EXPECT_LT(previousGap, 1e-9);
    const AnalysisResult inPhase = analyzeHorn(withFlare(kExample, 1e12), 10.0, kInf);
    ASSERT_EQ(inPhase.refusal, AnalysisRefusal::None);
    EXPECT_NEAR(inPhase.analysis.efficiency, 8.0 / (kPi * kPi), 1e-9);
}

TEST(HornLimits, GainFallsAsTheRangeShrinksAndReachesTheFarFieldGain) {
    const double farField = analyzeHorn(kExample, 10.0, kInf).analysis.directivity;
    double previous = farField;
    for (double range : {1e9, 1e5, 5000.0, 2000.0, 1000.0, 500.0}) {
        const AnalysisResult near = analyzeHorn(kExample, 10.0, range);
        ASSERT_EQ(near.refusal, AnalysisRefusal::None);
        EXPECT_LT(near.analysis.directivity, previous) << range;
        previous = near.analysis.directivity;
    }
    EXPECT_NEAR(analyzeHorn(kExample, 10.0, 1e12).analysis.directivity / farField, 1.0, 1e-9);
}

TEST(HornLimits, PatternsFallToTheSide) {
    const HornPatterns patterns(kExample, 10.0, kInf);
    const PatternLevels side = patterns.levelsAt(30.0);
    EXPECT_LT(side.e, -10.0);
    EXPECT_LT(side.h, -10.0);
}

TEST(HornLimits, BeamsNarrowAndFiguresOrderAsTheyShould) {
    const HornAnalysis low = analyzeHorn(kExample, 8.2, kInf).analysis;
    const HornAnalysis high = analyzeHorn(kExample, 12.4, kInf).analysis;
    ASSERT_TRUE(low.hpbwE && low.hpbwH && high.hpbwE && high.hpbwH);
    EXPECT_GT(*low.hpbwE, *high.hpbwE);
    EXPECT_GT(*low.hpbwH, *high.hpbwH);
    EXPECT_GT(*low.bw10E, *low.hpbwE);
    EXPECT_GT(*low.bw10H, *low.hpbwH);
    const HornAnalysis design = analyzeHorn(kExample, 10.0, kInf).analysis;
    ASSERT_TRUE(design.sidelobeE && design.sidelobeH);
    EXPECT_LT(*design.sidelobeE, 0.0);
    // The cosine taper keeps the H-plane's side lobes below the uniform E-plane's.
    EXPECT_LT(*design.sidelobeH, *design.sidelobeE);
    EXPECT_GT(high.directivity, low.directivity);
}

TEST(HornLimits, ABeamTooBroadToFallHasNoBeamwidth) {
    // Just above cut-off, a horn hardly wider than its feed: the E-plane never falls 10 dB.
    const AnalysisResult broad = analyzeHorn({22.86, 10.16, 23.0, 10.5, 5.0}, 6.6, kInf);
    ASSERT_EQ(broad.refusal, AnalysisRefusal::None);
    EXPECT_FALSE(broad.analysis.bw10E);
    EXPECT_FALSE(broad.analysis.sidelobeE);
}

// sin and cos of (π/2)·(hi + lo) where the low part alone is several quarter turns, or the high
// part a small negative number, whose reduction would round.
struct QuarterTurnCase {
    double hi;
    double lo;
    double sin;
    double cos;
};

TEST(QuarterTurns, LandInTheirQuadrantAtEveryMagnitude) {
    constexpr double kHalfRoot2 = 0.70710678118654752440;
    const QuarterTurnCase cases[] = {
        {0x1p60, -7.0, 1.0, 0.0},
        {0x1p60, 6.0, 0.0, -1.0},
        {0x1p60, -6.5, kHalfRoot2, -kHalfRoot2},
        {0x1p60, -5.75, -0.38268343236508977, -0.92387953251128676},
        {0x1p60, 100.0, 0.0, 1.0},
        {-0x1p60, 7.0, -1.0, 0.0},
        {3.0 * 0x1p62, -1023.0, 1.0, 0.0},
        {0x1p100, 0x1p46 + 3.0, -1.0, 0.0},
        {0x1p100, -(0x1p46 + 1.0), -1.0, 0.0},
        {0x1p1000, 0x1p940, 0.0, 1.0},
        {-3.0, 0.0, 1.0, 0.0},
        {-0.5, 0.0, -kHalfRoot2, kHalfRoot2},
        {-1e-300, 0.0, -1.5707963267948966e-300, 1.0},
        {2.0 + 0x1p-51, 0.0, -1.5707963267948966 * 0x1p-51, -1.0},
    };
    for (const QuarterTurnCase& c : cases) {
        const SinCos got = sinCosQuarterTurns(DoubleDouble{c.hi, c.lo});
        // Within an ulp; an exact 0 stays exactly 0.
        EXPECT_NEAR(got.sin, c.sin, 0x1p-52 * std::fabs(c.sin)) << c.hi << " + " << c.lo;
        EXPECT_NEAR(got.cos, c.cos, 0x1p-52 * std::fabs(c.cos)) << c.hi << " + " << c.lo;
    }
}

struct RefusalCase {
    const char* name;
    HornShape horn;
    double freq;
    double range;
    AnalysisRefusal refusal;
};

class HornRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(HornRefusals, AreNamed) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(checkAnalysis(c.horn, c.freq, c.range), c.refusal);
    const AnalysisResult result = analyzeHorn(c.horn, c.freq, c.range);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(refusalText(c.refusal).empty(), c.refusal == AnalysisRefusal::None);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HornRefusals,
    testing::Values(
        RefusalCase{"fine", kExample, 10.0, kInf, AnalysisRefusal::None},
        RefusalCase{"zero_flare", withFlare(kExample, 0.0), 10.0, kInf,
                    AnalysisRefusal::FlareNotPositive},
        RefusalCase{"negative_flare", withFlare(kExample, -1.0), 10.0, kInf,
                    AnalysisRefusal::FlareNotPositive},
        RefusalCase{"A_equal_to_a",
                    {22.86, 10.16, 22.86, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::ApertureNotWider},
        RefusalCase{"B_below_b",
                    {22.86, 10.16, 135.0, 10.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::ApertureNotTaller},
        RefusalCase{"zero_feed",
                    {0.0, 10.16, 135.0, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::FeedNotPositive},
        // c/(2a) = 6.5572 GHz for a = 22.86 mm.
        RefusalCase{"at_cutoff", kExample, 299.792458 / (2 * 22.86), kInf,
                    AnalysisRefusal::BelowCutoff},
        RefusalCase{"below_cutoff", kExample, 6.5, kInf, AnalysisRefusal::BelowCutoff},
        RefusalCase{"zero_frequency", kExample, 0.0, kInf, AnalysisRefusal::FrequencyNotPositive},
        RefusalCase{"zero_distance", kExample, 10.0, 0.0, AnalysisRefusal::DistanceNotPositive},
        RefusalCase{"nan_frequency", kExample, std::nan(""), kInf, AnalysisRefusal::NotFinite},
        RefusalCase{"infinite_aperture",
                    {22.86, 10.16, kInf, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::NotFinite},
        // Sizes past the limits, which would ask for unbounded work or leave the double range.
        RefusalCase{"aperture_of_1e300",
                    {22.86, 10.16, 1e300, 1e300, 1e300},
                    10.0,
                    kInf,
                    AnalysisRefusal::LengthOutOfRange},
        RefusalCase{"flare_beyond_1e12", withFlare(kExample, 1.0000000000000002e12), 10.0, kInf,
                    AnalysisRefusal::LengthOutOfRange},
        RefusalCase{"flare_at_1e12", withFlare(kExample, 1e12), 10.0, kInf, AnalysisRefusal::None},
        RefusalCase{"feed_below_a_micrometre",
                    {22.86, 0.0009, 135.0, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::LengthOutOfRange},
        RefusalCase{"feed_of_a_micrometre",
                    {22.86, 0.001, 135.0, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::None},
        RefusalCase{"distance_below_a_micrometre", kExample, 10.0, 0.0009,
                    AnalysisRefusal::DistanceTooShort},
        RefusalCase{"distance_of_the_least_double", kExample, 10.0, 5e-324,
                    AnalysisRefusal::DistanceTooShort},
        // λ = 29.9792458 mm at 10 GHz: 10^4 λ is 299792.458 mm.
        RefusalCase{"aperture_of_1e4_wavelengths",
                    {22.86, 10.16, 299792.458, 104.0, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::None},
        RefusalCase{"aperture_beyond_1e4_wavelengths",
                    {22.86, 10.16, 135.0, 299792.46, 168.0},
                    10.0,
                    kInf,
                    AnalysisRefusal::ApertureTooWide},
        RefusalCase{"wide_at_the_top_of_a_band",
                    {22.86, 10.16, 135000.0, 104.0, 168.0},
                    30.0,
                    kInf,
                    AnalysisRefusal::ApertureTooWide}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The step and size of the patterns varnoke-calc writes: rows at one frequency, and the refusal
// for that many frequencies.
TEST(PatternLimits, StepsAndRowsAreCheckedBeforeAnyRow) {
    struct Case {
        double step;
        std::uint64_t frequencies;
        std::uint64_t rows;
        AnalysisRefusal refusal;
    };
    const Case cases[] = {
        {1.0, 1, 91, AnalysisRefusal::None},
        {7.0, 1, 13, AnalysisRefusal::None},  // 0 ... 84
        {0.3, 1, 301, AnalysisRefusal::None}, // 90/0.3 is a hair above 300 in doubles
        {0.1, 1, 901, AnalysisRefusal::None}, // and a hair below 900 here
        {90.0, 1, 2, AnalysisRefusal::None},
        {0.001, 111, 90001, AnalysisRefusal::None},
        {0.001, 112, 90001, AnalysisRefusal::TooManyPatternRows},
        {1.0, 109890, 91, AnalysisRefusal::None},
        {1.0, 109891, 91, AnalysisRefusal::TooManyPatternRows},
        {1.0, std::numeric_limits<std::uint64_t>::max(), 91, AnalysisRefusal::TooManyPatternRows},
        {0.00099999999999999, 1, 0, AnalysisRefusal::StepOutOfRange},
        {1e-300, 1, 0, AnalysisRefusal::StepOutOfRange},
        {0.0, 1, 0, AnalysisRefusal::StepOutOfRange},
        {-1.0, 1, 0, AnalysisRefusal::StepOutOfRange},
        {90.00000000000001, 1, 0, AnalysisRefusal::StepOutOfRange},
        {kInf, 1, 0, AnalysisRefusal::StepOutOfRange},
        {std::nan(""), 1, 0, AnalysisRefusal::StepOutOfRange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patternRows(c.step), c.rows) << c.step;
        EXPECT_EQ(checkPattern(c.step, c.frequencies), c.refusal)
            << c.step << " x " << c.frequencies;
        if (c.rows > 0) {
            EXPECT_EQ(patternAngle(0, c.step), 0.0);
            const double last = patternAngle(c.rows - 1, c.step);
            EXPECT_LE(last, 90.0) << c.step;
            EXPECT_GT(last + c.step, 90.0 - 1e-9) << c.step;
        }
    }
    EXPECT_EQ(patternAngle(300, 0.3), 90.0); // 300 · 0.3 is 90.00000000000001
}

// The bits of every figure for a seeded set of horns, folded into one FNV-1a digest: the same on
// libstdc++, libc++, mingw and WebAssembly, whose own sin, cos and log would each give another.
// A deliberate change of the numerics changes it; write the new digest here.
TEST(HornBits, AreTheSameOnEveryTarget) {
    varnoke::testing::SeededDoubles seeded(29);
    const auto next = [&seeded] {
        return seeded.next();
    };
    varnoke::testing::BitDigest bits;
    const auto fold = [&bits](double value) {
        bits.fold(value);
    };
    const auto foldOptional = [&fold](const std::optional<double>& value) {
        fold(value ? *value : -1.0);
    };
    for (int i = 0; i < 40; ++i) {
        const double a = 10.0 + 20.0 * next();
        const double b = a * (0.3 + 0.3 * next());
        const double A = a * (1.5 + 6.0 * next());
        const double B = b * (1.5 + 8.0 * next());
        // Every fifth flare 10^4 times as long: nearly in phase, from the window's series.
        const double flare = a * (1.0 + 15.0 * next()) * (i % 5 == 2 ? 1e4 : 1.0);
        const HornShape horn{a, b, A, B, flare};
        const double freq = 299.792458 / (2.0 * a) * (1.2 + next());
        const double range = i % 4 == 0 ? 300.0 + 3000.0 * next() : kInf;
        const AnalysisResult result = analyzeHorn(horn, freq, range);
        ASSERT_EQ(result.refusal, AnalysisRefusal::None) << i;
        const HornAnalysis& r = result.analysis;
        for (double value : {r.directivity, r.directivityDbi, r.efficiency, r.s, r.t, r.farField}) {
            fold(value);
        }
        for (const auto& value : {r.hpbwE, r.hpbwH, r.bw10E, r.bw10H, r.sidelobeE, r.sidelobeH}) {
            foldOptional(value);
        }
        const HornPatterns patterns(horn, freq, range);
        for (double theta = 0.0; theta <= 90.0; theta += 7.5) {
            const PatternLevels levels = patterns.levelsAt(theta);
            fold(levels.e);
            fold(levels.h);
        }
        fold(fresnel(100.0 * next()).re);
        fold(log10Of(1e-30 + 1e6 * next()));
    }
    EXPECT_EQ(bits.value(), 0xe4f713b8e37f8c1bULL) << std::hex << bits.value();
}

} // namespace

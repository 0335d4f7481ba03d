// The horns sized for a job: every refusal with the limit it names, the widths and gain the
// analysis then measures, and the bits on every target. The accuracy against mpmath and SciPy
// is checked in test_jobs_against_reference.py.

#include "calc/conversions.h"
#include "horn/arc_tangent.h"
#include "horn/dish_feed.h"
#include "horn/horn_jobs.h"

#include "bit_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace varnoke::horn;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHalfPower = 0.5;
constexpr double kTenth = 0.1;

struct RefusalCase {
    const char* name;
    JobOutcome (*job)();
    JobRefusal refusal;
    // Whether the text names a limit: then it holds reach[0]'s digits.
    bool namesLimit;
};

const PhaseConstants kOptimum = optimumPhaseConstants();

class JobRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(JobRefusals, SayWhyAndNameTheLimit) {
    const RefusalCase& c = GetParam();
    const JobOutcome outcome = c.job();
    ASSERT_EQ(outcome.refusal, c.refusal) << jobRefusalText(outcome);
    const std::string english = jobRefusalText(outcome, Language::English);
    const std::string chinese = jobRefusalText(outcome, Language::Chinese);
    EXPECT_FALSE(english.empty());
    EXPECT_NE(english, chinese);
    EXPECT_EQ(english.find('{'), std::string::npos) << english;
    EXPECT_EQ(chinese.find('{'), std::string::npos) << chinese;
    EXPECT_EQ(english.find('\n'), std::string::npos);
    EXPECT_FALSE(jobRefusalCode(outcome.refusal).empty());
    if (c.namesLimit) {
        ASSERT_TRUE(std::isfinite(outcome.reach[0]));
        const std::string digits = varnoke::formatNumber(outcome.reach[0]);
        EXPECT_NE(english.find(digits), std::string::npos) << english;
        EXPECT_NE(chinese.find(digits), std::string::npos) << chinese;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachOnce, JobRefusals,
    testing::Values(
        RefusalCase{"gain_of_nan", [] { return sizeForGain(22.86, 10.16, 10.0, kNaN, kOptimum); },
                    JobRefusal::NotFinite, false},
        RefusalCase{"feed_of_zero", [] { return sizeForGain(0.0, 10.16, 10.0, 100.0, kOptimum); },
                    JobRefusal::FeedNotPositive, false},
        RefusalCase{"negative_frequency",
                    [] { return sizeForBeamwidths(22.86, 10.16, -1.0, 20.0, 20.0, kHalfPower); },
                    JobRefusal::FrequencyNotPositive, false},
        RefusalCase{"below_cut_off", [] { return sizeForGain(22.86, 10.16, 6.5, 100.0, kOptimum); },
                    JobRefusal::BelowCutoff, false},
        RefusalCase{"gain_of_zero", [] { return sizeForGain(22.86, 10.16, 10.0, 0.0, kOptimum); },
                    JobRefusal::GainNotPositive, false},
        RefusalCase{"gain_below_the_smallest_horn",
                    [] { return sizeForGain(22.86, 10.16, 10.0, 1.5, kOptimum); },
                    JobRefusal::GainNotReached, true},
        // Just above the smallest horn's gain, a flare far shorter than a micrometre.
        RefusalCase{"horn_too_short_to_analyse",
                    [] { return sizeForGain(22.86, 10.16, 10.0, 1.589754009524, kOptimum); },
                    JobRefusal::HornNotAnalysable, false},
        RefusalCase{"phase_of_zero",
                    [] {
                        return sizeForGain(22.86, 10.16, 10.0, 100.0, {0.0, 0.375});
                    },
                    JobRefusal::PhaseNotPositive, false},
        RefusalCase{"width_of_180",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 180.0, 20.0, kHalfPower); },
                    JobRefusal::WidthNotInRange, false},
        RefusalCase{"level_of_one",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 20.0, 20.0, 1.0); },
                    JobRefusal::LevelNotInRange, false},
        RefusalCase{"h_wider_than_the_open_guide",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 60.0, 100.0, kHalfPower); },
                    JobRefusal::HWiderThanReach, true},
        RefusalCase{"e_wider_than_the_open_guide",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 179.0, 60.0, kHalfPower); },
                    JobRefusal::EWiderThanReach, true},
        RefusalCase{"e_narrower_than_the_flare_allows",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 8.0, 60.0, kHalfPower); },
                    JobRefusal::ENarrowerThanReach, true},
        RefusalCase{"e_pattern_never_at_the_level",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 60.0, 179.0, kTenth); },
                    JobRefusal::ENarrowerThanReach, false},
        RefusalCase{"h_narrower_than_a_job_sizes",
                    [] { return sizeForBeamwidths(22.86, 10.16, 10.0, 1e-3, 1e-3, kHalfPower); },
                    JobRefusal::TooLarge, true},
        RefusalCase{"gain_beyond_a_job",
                    [] { return sizeForGain(22.86, 10.16, 10.0, 1e15, kOptimum); },
                    JobRefusal::TooLarge, true},
        RefusalCase{"focal_ratio_of_zero",
                    [] { return sizeDishFeed(22.86, 10.16, 10.0, 0.0, kTenth); },
                    JobRefusal::FocalRatioNotPositive, false},
        RefusalCase{"taper_of_zero_db", [] { return sizeDishFeed(22.86, 10.16, 10.0, 0.5, 1.0); },
                    JobRefusal::TaperNotPositive, false},
        RefusalCase{"edge_beyond_90_degrees",
                    [] { return sizeDishFeed(22.86, 10.16, 10.0, 0.2, kTenth); },
                    JobRefusal::EdgeTooWide, true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(DishRefusals, FocalRatioAndSize) {
    const HornShape example{22.86, 10.16, 135.0, 104.022840396592, 168.21};
    EXPECT_EQ(dishFigures(example, 10.0, -1.0).refusal, JobRefusal::FocalRatioNotPositive);
    EXPECT_EQ(dishFigures(example, 10.0, kInf).refusal, JobRefusal::NotFinite);
    // A flare of 7 m: its apex is beyond what the integrals take.
    const DishResult deep = dishFigures({22.86, 10.16, 135.0, 104.0, 7000.0}, 10.0, 0.5);
    ASSERT_EQ(deep.refusal, JobRefusal::FeedTooLarge);
    EXPECT_NE(jobRefusalText(deep.refusal, deep.reach).find("200"), std::string::npos);
}

// What the jobs promise, measured by the analysis itself on the horn they give.
TEST(JobHorns, HaveTheWidthsAndTheGainAskedFor) {
    const JobOutcome widths = sizeForBeamwidths(22.86, 10.16, 10.0, 15.4, 17.2, kHalfPower);
    ASSERT_EQ(widths.refusal, JobRefusal::None);
    const AnalysisResult measured = analyzeHorn(widths.horn, 10.0, kInf);
    ASSERT_TRUE(measured.analysis.hpbwE && measured.analysis.hpbwH);
    EXPECT_NEAR(*measured.analysis.hpbwE / 15.4, 1.0, 1e-12);
    EXPECT_NEAR(*measured.analysis.hpbwH / 17.2, 1.0, 1e-12);
    EXPECT_NEAR(measured.analysis.t / kOptimum.t, 1.0, 1e-13);

    const JobOutcome gain = sizeForGain(22.86, 10.16, 10.0, 100.0, kOptimum);
    ASSERT_EQ(gain.refusal, JobRefusal::None);
    const AnalysisResult exact = analyzeHorn(gain.horn, 10.0, kInf);
    EXPECT_NEAR(exact.analysis.directivity / 100.0, 1.0, 1e-13);
    EXPECT_NEAR(exact.analysis.s / kOptimum.s, 1.0, 1e-13);
    EXPECT_NEAR(exact.analysis.t / kOptimum.t, 1.0, 1e-13);
}

// A narrower H-plane needs a wider aperture, and a narrower E-plane a taller one.
TEST(JobHorns, GrowAsTheWidthsNarrow) {
    double previousA = 0.0;
    double previousB = 0.0;
    for (double width : {60.0, 40.0, 25.0, 15.0, 9.0}) {
        const JobOutcome outcome = sizeForBeamwidths(22.86, 10.16, 10.0, width, width, kTenth);
        ASSERT_EQ(outcome.refusal, JobRefusal::None) << width << jobRefusalText(outcome);
        EXPECT_GT(outcome.horn.A, previousA) << width;
        EXPECT_GT(outcome.horn.B, previousB) << width;
        previousA = outcome.horn.A;
        previousB = outcome.horn.B;
    }
}

// The bits of every job's figures for seeded inputs, folded into one FNV-1a digest: the same
// on libstdc++, libc++ and mingw. A deliberate change of the numerics (the analysis's search or
// its Fresnel integrals included) changes it; write the new digest here.
TEST(JobBits, AreTheSameOnEveryTarget) {
    varnoke::testing::SeededDoubles seeded(38);
    const auto next = [&seeded] {
        return seeded.next();
    };
    varnoke::testing::BitDigest bits;
    const auto fold = [&bits](double value) {
        bits.fold(value);
    };
    const auto foldHorn = [&fold](const JobOutcome& outcome) {
        fold(static_cast<double>(outcome.refusal));
        fold(outcome.horn.A);
        fold(outcome.horn.B);
        fold(outcome.horn.flare);
        fold(outcome.reach[0]);
    };
    fold(kOptimum.s);
    fold(kOptimum.t);
    for (int i = 0; i < 12; ++i) {
        const double a = 5.0 + 40.0 * next();
        const double b = a * (0.4 + 0.2 * next());
        const double freq = 299.792458 / (2.0 * a) * (1.25 + 0.6 * next());
        fold(arcTangent(20.0 * next() - 10.0));
        foldHorn(sizeForGain(a, b, freq, 10.0 + 2000.0 * next(), kOptimum));
        foldHorn(sizeForGain(a, b, freq, 10.0 + 2000.0 * next(), {0.25, 0.375}));
        // One draw a statement: the order of a call's arguments is the compiler's.
        const double e = 10.0 + 50.0 * next();
        const double h = e * (0.8 + 0.4 * next());
        const double level = 0.05 + 0.5 * next();
        foldHorn(sizeForBeamwidths(a, b, freq, e, h, level));
        const double ratio = 0.3 + next();
        const JobOutcome feed = sizeDishFeed(a, b, freq, ratio, kTenth);
        foldHorn(feed);
        if (feed.refusal == JobRefusal::None) {
            const DishResult dish = dishFigures(feed.horn, freq, ratio);
            for (const DishColumn& column : kDishColumns) {
                fold(dish.figures.*column.value);
            }
        }
        if (i % 4 == 0) {
            foldHorn(sizeDishFeed(a, b, freq, ratio, std::nullopt));
        }
    }
    EXPECT_EQ(bits.value(), 0x09eb0e031b55f951ULL) << std::hex << bits.value();
}

} // namespace

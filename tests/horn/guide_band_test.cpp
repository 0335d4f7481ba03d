// Where a frequency lies for a guide: below TE10's cut-off, in the band of TE10 alone, or above
// the next mode's cut-off; and the band's ends as notes write them.

#include "horn/guide_band.h"
#include "horn/waveguides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnoke::horn {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct PlaceCase {
    const char* what;
    double a, b, freq;
    BandPlace place;
};

class BandPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BandPlaceTest, IsWhereTheModesPutIt) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(bandPlace(c.a, c.b, c.freq), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Guides, BandPlaceTest,
    ::testing::Values(
        // WR-90: TE10 from 6.557 GHz, TE20 from 13.11 GHz.
        PlaceCase{"wr90_at_5", 22.86, 10.16, 5.0, BandPlace::BelowCutoff},
        PlaceCase{"wr90_just_below_cutoff", 22.86, 10.16, 6.55, BandPlace::BelowCutoff},
        PlaceCase{"wr90_just_above_cutoff", 22.86, 10.16, 6.56, BandPlace::Inside},
        PlaceCase{"wr90_at_10", 22.86, 10.16, 10.0, BandPlace::Inside},
        PlaceCase{"wr90_just_below_te20", 22.86, 10.16, 13.1, BandPlace::Inside},
        PlaceCase{"wr90_just_above_te20", 22.86, 10.16, 13.12, BandPlace::AboveNextMode},
        PlaceCase{"wr90_at_14", 22.86, 10.16, 14.0, BandPlace::AboveNextMode},
        // b > a/2: TE01 at c/(2b) = 9.993 GHz comes before TE20 at 14.99 GHz.
        PlaceCase{"tall_guide_below_te01", 20.0, 15.0, 9.9, BandPlace::Inside},
        PlaceCase{"tall_guide_above_te01", 20.0, 15.0, 10.1, BandPlace::AboveNextMode},
        // a = c/2 mm: TE10's cut-off is 0.5 GHz and TE20's 1 GHz, both exact. At a cut-off
        // the mode does not travel yet.
        PlaceCase{"at_te10_cutoff", 299.792458, 100.0, 0.5, BandPlace::BelowCutoff},
        PlaceCase{"at_te20_cutoff", 299.792458, 100.0, 1.0, BandPlace::Inside},
        // What other rules tell of is no slip of the band.
        PlaceCase{"negative_a", -22.86, 10.16, 5.0, BandPlace::Inside},
        PlaceCase{"zero_b", 22.86, 0.0, 20.0, BandPlace::Inside},
        PlaceCase{"zero_frequency", 22.86, 10.16, 0.0, BandPlace::Inside},
        PlaceCase{"negative_frequency", 22.86, 10.16, -10.0, BandPlace::Inside},
        PlaceCase{"nan_frequency", 22.86, 10.16, kNaN, BandPlace::Inside},
        PlaceCase{"infinite_frequency", 22.86, 10.16, kInfinity, BandPlace::Inside},
        PlaceCase{"infinite_a", kInfinity, 10.16, 10.0, BandPlace::Inside}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(GuideBand, EndsAtTheNextModesCutOff) {
    const GuideBand wr90 = guideBand(22.86, 10.16);
    EXPECT_EQ(bandEdgeText(wr90.low, "."), "6.557");
    EXPECT_EQ(bandEdgeText(wr90.high, "."), "13.11");
    EXPECT_EQ(wr90.next, NextMode::TE20);
    EXPECT_EQ(nextModeName(wr90.next), "TE20");

    const GuideBand tall = guideBand(20.0, 15.0);
    EXPECT_EQ(bandEdgeText(tall.low, ","), "7,495");
    EXPECT_EQ(bandEdgeText(tall.high, ","), "9,993");
    EXPECT_EQ(nextModeName(tall.next), "TE01");

    // b = a/2: both modes start at c/a; TE20 is named.
    EXPECT_EQ(guideBand(20.0, 10.0).next, NextMode::TE20);
}

// The band's ends are where bandPlace changes, for every standard guide, and each guide's
// recommended band lies inside it.
TEST(GuideBand, ItsEndsAreWhereThePlaceChangesForEveryStandardGuide) {
    constexpr double kNear = 1e-12;
    for (const Waveguide& guide : waveguides()) {
        SCOPED_TRACE(guide.eia);
        const GuideBand band = guideBand(guide.a, guide.b);
        EXPECT_EQ(bandPlace(guide.a, guide.b, band.low * (1 - kNear)), BandPlace::BelowCutoff);
        EXPECT_EQ(bandPlace(guide.a, guide.b, band.low * (1 + kNear)), BandPlace::Inside);
        EXPECT_EQ(bandPlace(guide.a, guide.b, band.high * (1 - kNear)), BandPlace::Inside);
        EXPECT_EQ(bandPlace(guide.a, guide.b, band.high * (1 + kNear)), BandPlace::AboveNextMode);
        EXPECT_EQ(bandPlace(guide.a, guide.b, guide.lowGHz), BandPlace::Inside);
        EXPECT_EQ(bandPlace(guide.a, guide.b, guide.highGHz), BandPlace::Inside);
    }
}

TEST(GuideBand, EdgesOfEveryMagnitudeKeepFourDigits) {
    EXPECT_EQ(bandEdgeText(0.256589, "."), "0.2566");
    EXPECT_EQ(bandEdgeText(173.4904, "."), "173.5");
    EXPECT_EQ(bandEdgeText(1000.0, ","), "1000");
    EXPECT_EQ(bandEdgeText(149896.229, "."), "1.499e+05");
}

} // namespace
} // namespace varnoke::horn

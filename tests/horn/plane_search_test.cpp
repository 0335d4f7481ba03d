// The pattern search's parts against the plain computations they stand for, and the search's
// figures on horns whose side lobe only dP/dθ's sign shows: these run on every target, where the
// mpmath test (test_against_mpmath.py) runs natively only.

#include "horn/fresnel.h"
#include "horn/horn_analysis.h"
#include "horn/plane_search.h"
#include "horn/portable_math.h"

#include "calc/double_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace varnoke::horn;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

// W(x) = (F(x + w) - F(x - w))·exp(-iπ(x² + w²)/2), straight from the Fresnel integrals.
Complex window(double x, double w) {
    const SinCos phase =
        sinCosQuarterTurns(varnoke::exact::twoProduct(x, x) + varnoke::exact::twoProduct(w, w));
    return (fresnel(x + w) - fresnel(x - w)) * Complex{phase.cos, -phase.sin};
}

Complex field(const PlaneShape& plane, double m) {
    if (!plane.cosineTaper) {
        return window(m, plane.w);
    }
    const double nu = 0.5 / plane.w;
    return window(m - nu, plane.w) + window(m + nu, plane.w);
}

double fieldBound(const PlaneShape& plane) {
    return plane.cosineTaper ? 8.0 * plane.w / kPi : 2.0 * plane.w;
}

struct FieldCase {
    const char* name;
    PlaneShape plane;
    double m;
};

class PlaneFields : public testing::TestWithParam<FieldCase> {};

// The nearly in-phase series below w = 0.4 and the Fresnel integrals' windows above it, in
// their branches: both ends within the series, one or both beyond it on either side, and the
// H-plane's first window on the axis's other side.
TEST_P(PlaneFields, AreTheWindowsOfTheFresnelIntegrals) {
    const FieldCase& c = GetParam();
    const PlaneField got = planeField(c.plane, c.m);
    const Complex exact = field(c.plane, c.m);
    // The plain windows lose digits where the ends' integrals cancel, as for a narrow window far
    // out: some 10^-14 absolute.
    const double tolerance = 1e-14 * std::max(1.0, fieldBound(c.plane));
    EXPECT_NEAR(got.field.re, exact.re, tolerance) << c.m;
    EXPECT_NEAR(got.field.im, exact.im, tolerance) << c.m;
    EXPECT_GT(got.error, 0.0);
    EXPECT_LE(got.error, tolerance);
    EXPECT_NEAR(got.turn.sin, std::sin(kPi * c.m * c.plane.w), 1e-14);
    EXPECT_NEAR(got.turn.cos, std::cos(kPi * c.m * c.plane.w), 1e-14);
    if (c.plane.cosineTaper && c.m > 0.0) {
        const double nu = 0.5 / c.plane.w;
        const Complex difference = window(c.m - nu, c.plane.w) - window(c.m + nu, c.plane.w);
        EXPECT_NEAR(got.difference.re, difference.re, tolerance) << c.m;
        EXPECT_NEAR(got.difference.im, difference.im, tolerance) << c.m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaneFields,
    testing::Values(FieldCase{"series_e_axis", {40.0, 0.05, false}, 0.0},
                    FieldCase{"series_e_main_lobe", {40.0, 0.05, false}, 7.3},
                    FieldCase{"series_e_far_out", {40.0, 0.05, false}, 38.9},
                    FieldCase{"series_e_at_the_switch", {9.0, 0.3999, false}, 2.2},
                    FieldCase{"series_h_axis", {40.0, 0.1, true}, 0.0},
                    FieldCase{"series_h_first_window_behind", {40.0, 0.1, true}, 3.1},
                    FieldCase{"series_h_far_out", {40.0, 0.1, true}, 31.4},
                    FieldCase{"fresnel_e_both_in_series", {4.0, 0.42, false}, 0.6},
                    FieldCase{"fresnel_e_high_end_beyond", {4.0, 1.0, false}, 0.9},
                    FieldCase{"fresnel_e_both_beyond", {4.0, 1.0, false}, 3.7},
                    FieldCase{"fresnel_e_ends_either_side", {4.0, 2.5, false}, 0.7},
                    FieldCase{"fresnel_e_low_end_far_below", {9.0, 6.0, false}, 1.1},
                    FieldCase{"fresnel_h_axis", {4.0, 1.22, true}, 0.0},
                    FieldCase{"fresnel_h_main_lobe", {4.0, 1.22, true}, 0.3},
                    FieldCase{"fresnel_h_tail", {4.0, 1.22, true}, 3.6},
                    FieldCase{"fresnel_h_wide", {9.0, 3.0, true}, 2.4}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The grid's fields share window ends (E) and whole windows (H) between nodes and follow the
// E-plane's phases by products: each node's must be planeField's there.
TEST(PlaneGrid, TakesTheFieldsPlaneFieldGives) {
    for (const PlaneShape plane :
         {PlaneShape{6.0, 1.0, false}, PlaneShape{6.0, 2.2, false}, PlaneShape{6.0, 0.7, false},
          PlaneShape{6.0, 1.22, true}, PlaneShape{6.0, 0.5, true}, PlaneShape{9.0, 3.0, true}}) {
        double step = 0.0;
        const std::vector<PlaneField> fields = planeFieldsOnGrid(plane, 60, step);
        ASSERT_EQ(fields.size(), 60u);
        EXPECT_NEAR(step * plane.w, 1.0 / 3.0, 0.2) << plane.w;
        const double tolerance = 1e-13 * fieldBound(plane);
        for (int i = 0; i < 60; ++i) {
            const double m = i * step;
            const PlaneField direct = planeField(plane, m);
            EXPECT_NEAR(fields[i].field.re, direct.field.re, tolerance) << plane.w << " " << i;
            EXPECT_NEAR(fields[i].field.im, direct.field.im, tolerance) << plane.w << " " << i;
            EXPECT_NEAR(fields[i].difference.re, direct.difference.re, tolerance) << i;
            EXPECT_NEAR(fields[i].difference.im, direct.difference.im, tolerance) << i;
            EXPECT_NEAR(fields[i].turn.sin, direct.turn.sin, 1e-13) << plane.w << " " << i;
            EXPECT_NEAR(fields[i].turn.cos, direct.turn.cos, 1e-13) << plane.w << " " << i;
        }
    }
}

// The window's tails at a node past the aperture's edge, |G(m - w)| + |G(m + w)|, bound |W| at
// every m' beyond, which lets the side-lobe search stop there: on the grid and off it, against
// the window straight from the Fresnel integrals on a fine sweep 30 lobes on, and against G's
// continued fraction where that converges.
TEST(PlaneTails, BoundTheWindowEverywhereBeyond) {
    const auto g = [](double x) {
        return x >= 1.5 ? std::hypot(fresnelTailByContinuedFraction(x).re,
                                     fresnelTailByContinuedFraction(x).im)
                        : std::hypot(0.5 - fresnel(x).re, 0.5 - fresnel(x).im);
    };
    for (const double w : {0.5, 1.0, 1.22, 2.2, 6.0}) {
        const PlaneShape plane{40.0, w, false};
        double step = 0.0;
        const std::vector<PlaneField> grid = planeFieldsOnGrid(plane, 120, step);
        for (int i = 0; i < 120; ++i) {
            const double m = i * step;
            const PlaneField direct = planeField(plane, m);
            if (m < w * (1.0 - 1e-12)) {
                EXPECT_TRUE(std::isinf(direct.tails)) << w << " " << m;
                continue;
            }
            if (m > w * (1.0 + 1e-12)) {
                ASSERT_TRUE(std::isfinite(grid[i].tails)) << w << " " << m;
                EXPECT_NEAR(grid[i].tails, direct.tails, 1e-14) << w << " " << m;
            }
            EXPECT_NEAR(direct.tails, g(m - w) + g(m + w), 1e-14) << w << " " << m;
            for (double beyond = m; beyond <= m + 30.0 / w; beyond += 0.01 / w) {
                const Complex value = window(beyond, w);
                ASSERT_LE(std::hypot(value.re, value.im), direct.tails + 1e-14)
                    << w << " " << m << " " << beyond;
            }
        }
    }
}

// The tail G(x) from its table below 8 and its asymptotic series from 8 on, against the
// continued fraction both stand in for, within the mpmath test's bound on F (the fraction's own
// rounding reaches 5·10^-16 near 1.5).
TEST(FresnelTail, MeetsItsContinuedFraction) {
    for (double x : {1.5, 1.74, 2.3, 3.999, 5.5, 6.2, 7.99, 8.0, 8.01, 9.5, 20.0, 100.0, 1e4}) {
        const Complex got = fresnelTail(x);
        const Complex exact = fresnelTailByContinuedFraction(x);
        EXPECT_NEAR(got.re, exact.re, 1e-15) << x;
        EXPECT_NEAR(got.im, exact.im, 1e-15) << x;
    }
}

struct HiddenLobe {
    const char* name;
    HornShape horn;
    double freq;
    bool hPlane;
    double from; // degrees: a window around the dip and the lobe after it
    double to;
};

class HiddenLobes : public testing::TestWithParam<HiddenLobe> {};

// A dip some 10^-6 dB deep and the lobe after it, within a fraction of a degree: the side lobe
// exists only through the dip. A dense scan of dP/dθ by differences shows the sign change (what
// makes the case), and the side lobe reported is the top the scan finds after it.
TEST_P(HiddenLobes, AreFoundThroughTheDerivative) {
    const HiddenLobe& c = GetParam();
    const HornPatterns patterns(c.horn, c.freq, kInf);
    const auto power = [&](double theta) {
        return c.hPlane ? patterns.hPower(theta) : patterns.ePower(theta);
    };
    constexpr int kSteps = 20000;
    const double step = (c.to - c.from) / kSteps;
    const double d = 1e-7;
    double previous = 0.0;
    bool dipped = false;
    double top = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double theta = c.from + i * step;
        const double slope = power(theta + d) - power(theta - d);
        if (i > 0 && previous < 0.0 && slope > 0.0) {
            dipped = true;
        }
        if (dipped) {
            top = std::max(top, power(theta));
        }
        previous = slope;
    }
    ASSERT_TRUE(dipped) << "no dip in the window";
    const AnalysisResult result = analyzeHorn(c.horn, c.freq, kInf);
    ASSERT_EQ(result.refusal, AnalysisRefusal::None);
    const std::optional<double> sidelobe =
        c.hPlane ? result.analysis.sidelobeH : result.analysis.sidelobeE;
    ASSERT_TRUE(sidelobe.has_value());
    // The scan's top is within (π·step)²-ish of the true one below it.
    EXPECT_GE(*sidelobe, decibelsOf(top) - 1e-12);
    EXPECT_LE(*sidelobe, decibelsOf(top) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HiddenLobes,
    testing::Values(HiddenLobe{"e_plane_shoulder",
                               {54.618228293951155, 28.172158082281612, 145.10136439811424,
                                111.8063412600948, 69.442201104985926},
                               4.7602180506758023,
                               false,
                               37.9,
                               38.4},
                    HiddenLobe{"h_plane_first_minimum",
                               {3.055096988657755, 1.4192407209344877, 15.961859305756576,
                                12.299244022189447, 17.788132298110202},
                               77.709134041909564,
                               true,
                               62.4,
                               62.8}),
    [](const testing::TestParamInfo<HiddenLobe>& info) { return std::string(info.param.name); });

} // namespace

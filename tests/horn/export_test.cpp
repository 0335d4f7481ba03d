// The horn every edition exports: its geometry, the closed wall surface written as STL, the
// openEMS model's parameters, and the designs that give no horn.

#include "horn/export.h"
#include "horn/export_openems.h"
#include "horn/export_stl.h"
#include "horn/export_svg.h"
#include "horn/horn_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace varnoke::horn {
namespace {

struct Case {
    const char* name;
    HornInputs inputs;
    FlareLength length;
    double wall;
};

const Case kBuildable[] = {
    {"worked example, L, 1 mm", {22.86, 10.16, 10, 100}, FlareLength::Design, 1.0},
    {"worked example, corrected, 3 mm", {22.86, 10.16, 10, 100}, FlareLength::Corrected, 3.0},
    {"15 dBi, L, 0.2 mm", {22.86, 10.16, 10, 31.6}, FlareLength::Design, 0.2},
    {"WR-62 at 15 GHz, corrected, 2.5 mm", {15.799, 7.899, 15, 200}, FlareLength::Corrected, 2.5},
};

HornGeometry geometryOf(const Case& c) {
    const GeometryResult result = hornGeometry(c.inputs, designHorn(c.inputs), c.length, c.wall);
    EXPECT_TRUE(result.geometry) << c.name << ": " << result.refusalText;
    return result.geometry.value_or(HornGeometry{});
}

// The solid between two rectangular frusta, by the prismatoid rule h/6·(A0 + 4Am + A1), which
// is exact for sections whose sides change linearly: outer minus inner, feed plus flare.
double prismatoidWallVolume(const HornGeometry& h) {
    const auto ring = [&](double x, double y) {
        return (x + 2 * h.wall) * (y + 2 * h.wall) - x * y;
    };
    const double flare =
        h.flareLength / 6 *
        (ring(h.a, h.b) + 4 * ring((h.a + h.A) / 2, (h.b + h.B) / 2) + ring(h.A, h.B));
    return flare + h.feedLength * ring(h.a, h.b);
}

// The volume a closed, outward-facing surface encloses (divergence theorem).
double enclosedVolume(const std::vector<Triangle>& facets) {
    double sum = 0.0;
    for (const Triangle& f : facets) {
        const Point& p = f[0];
        const Point& q = f[1];
        const Point& r = f[2];
        sum += p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
               p[2] * (q[0] * r[1] - q[1] * r[0]);
    }
    return sum / 6;
}

TEST(HornExport, WallSurfaceIsClosedConsistentlyFacedAndHoldsTheWallVolume) {
    for (const Case& c : kBuildable) {
        SCOPED_TRACE(c.name);
        const HornGeometry horn = geometryOf(c);
        const std::vector<Triangle> facets = wallSurface(horn);
        // Closed and manifold with one orientation: every edge is walked once each way.
        std::map<std::pair<Point, Point>, int> edges;
        for (const Triangle& f : facets) {
            for (std::size_t i = 0; i < 3; ++i) {
                ++edges[{f[i], f[(i + 1) % 3]}];
            }
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1);
            const auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end());
            EXPECT_EQ(reverse->second, 1);
        }
        const double expected = prismatoidWallVolume(horn);
        EXPECT_NEAR(wallVolume(horn), expected, 1e-9 * expected);
        EXPECT_NEAR(enclosedVolume(facets), expected, 1e-9 * expected);
    }
}

TEST(HornExport, OuterSectionIsTheInnerOneWidenedByTwoWallsAtEveryPosition) {
    const HornGeometry horn = geometryOf(kBuildable[1]);
    const std::vector<Triangle> facets = wallSurface(horn);
    double largestX = 0.0;
    double largestY = 0.0;
    for (const Triangle& f : facets) {
        for (const Point& p : f) {
            const double z = p[2];
            const double outerX = innerWidth(horn, z) / 2 + horn.wall;
            const double outerY = innerHeight(horn, z) / 2 + horn.wall;
            EXPECT_LE(std::abs(p[0]), outerX + 1e-9);
            EXPECT_LE(std::abs(p[1]), outerY + 1e-9);
            largestX = std::max(largestX, std::abs(p[0]));
            largestY = std::max(largestY, std::abs(p[1]));
        }
    }
    EXPECT_DOUBLE_EQ(largestX, horn.A / 2 + horn.wall);
    EXPECT_DOUBLE_EQ(largestY, horn.B / 2 + horn.wall);
    EXPECT_DOUBLE_EQ(innerWidth(horn, -horn.feedLength), horn.a);
    EXPECT_DOUBLE_EQ(innerHeight(horn, horn.flareLength), horn.B);
}

// With P = L the H-plane apex lies RH behind the aperture, and with P = L_corrected the E-plane
// apex lies RE behind it: the sizing rule's own definitions of those lengths.
TEST(HornExport, SlantRadiiMeetTheDesignsApexDistances) {
    const HornInputs inputs{22.86, 10.16, 10, 100};
    const HornDesign design = designHorn(inputs);
    const HornGeometry atL = *hornGeometry(inputs, design, FlareLength::Design, 1).geometry;
    const HornGeometry atCorrected =
        *hornGeometry(inputs, design, FlareLength::Corrected, 1).geometry;
    EXPECT_NEAR(slantRadii(atL).apexH, design.RH, 1e-9 * design.RH);
    EXPECT_NEAR(slantRadii(atCorrected).apexE, design.RE, 1e-9 * design.RE);
    for (const HornGeometry& horn : {atL, atCorrected}) {
        const SlantRadii radii = slantRadii(horn);
        // The extended side walls meet on the axis: the throat is the aperture scaled about it.
        EXPECT_NEAR((radii.apexH - horn.flareLength) / radii.apexH, horn.a / horn.A, 1e-12);
        EXPECT_NEAR((radii.apexE - horn.flareLength) / radii.apexE, horn.b / horn.B, 1e-12);
        EXPECT_NEAR(radii.slantH * radii.slantH, radii.apexH * radii.apexH + horn.A * horn.A / 4,
                    1e-9 * radii.slantH * radii.slantH);
    }
}

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

TEST(HornExport, StlIsBinaryWithEveryFacetAndTheDimensionsInItsHeader) {
    const HornGeometry horn = geometryOf(kBuildable[0]);
    std::ostringstream stream;
    writeStl(horn, stream);
    const std::string bytes = stream.str();
    const std::size_t facets = wallSurface(horn).size();
    ASSERT_EQ(bytes.size(), 84 + 50 * facets);
    EXPECT_EQ(littleEndian32(bytes, 80), facets);
    const std::string header = bytes.substr(0, 80);
    EXPECT_FALSE(header.starts_with("solid"));
    char expected[32];
    std::snprintf(expected, sizeof expected, "sH%.5g", slantRadii(horn).slantH);
    EXPECT_NE(header.find(expected), std::string::npos) << header;
    std::snprintf(expected, sizeof expected, "F%.5g", horn.feedLength);
    EXPECT_NE(header.find(expected), std::string::npos) << header;
}

TEST(HornExport, OpenEmsScriptCarriesTheGeometryExactly) {
    const HornGeometry horn = geometryOf(kBuildable[3]);
    std::ostringstream stream;
    writeOpenEmsScript(horn, stream);
    const std::string script = stream.str();
    const auto value = [&](const std::string& name) {
        const std::size_t at = script.find("\n" + name + " = ");
        EXPECT_NE(at, std::string::npos) << name;
        return std::strtod(script.c_str() + at + name.size() + 4, nullptr);
    };
    EXPECT_EQ(value("A_FEED"), horn.a);
    EXPECT_EQ(value("B_APERTURE"), horn.B);
    EXPECT_EQ(value("FLARE_LENGTH"), horn.flareLength);
    EXPECT_EQ(value("FEED_LENGTH"), horn.feedLength);
    EXPECT_EQ(value("WALL"), horn.wall);
    EXPECT_EQ(value("FREQUENCY_GHZ"), horn.frequencyGHz);
    EXPECT_TRUE(script.starts_with("#!/usr/bin/python3\n"));
    EXPECT_NE(script.find("# E-plane: apex"), std::string::npos);
    EXPECT_NE(script.find("def main():"), std::string::npos);
}

// Each way a design gives no horn, with its code and the numbers its text names.
TEST(HornExport, EveryRefusalHasItsCodeAndText) {
    struct RefusalCase {
        const char* name;
        HornInputs inputs;
        FlareLength length;
        double wall;
        Refusal refusal;
        const char* code;
        const char* text;
        const char* chinese;
    };
    const RefusalCase cases[] = {
        {"stopped at once",
         {22.86, 10.16, 0, 100},
         FlareLength::Design,
         1,
         Refusal::DesignStopped,
         "design_stopped",
         "the design stopped after 0 of 7 results (zero_frequency)",
         "设计只算出了 7 个结果中的 0 个（zero_frequency）"},
        {"aperture equals the waveguide",
         {13.5, 10.16, 10, 1},
         FlareLength::Design,
         1,
         Refusal::DesignStopped,
         "design_stopped",
         "after 5 of 7 results (aperture_equals_",
         "7 个结果中的 5 个（aperture_equals_"},
        {"negative L",
         {22.86, 10.16, 10, 1},
         FlareLength::Design,
         1,
         Refusal::FlareNotPositive,
         "flare_not_positive",
         "the flare length L is -1.404000 mm; a horn needs a positive",
         "喇叭长度 L 为 -1.404000 mm，喇叭的长度须为正数"},
        {"A below a",
         {22.86, 10.16, 10, 1},
         FlareLength::Corrected,
         1,
         Refusal::ApertureANotWider,
         "aperture_a_not_wider",
         "the aperture side A (13.500000 mm) is not wider than the waveguide's a (22.860000",
         "口径边 A（13.500000 mm）不比波导的 a（22.860000 mm）宽"},
        {"negative L_corrected",
         {22.86, 200, 10, 100},
         FlareLength::Corrected,
         1,
         Refusal::FlareNotPositive,
         "flare_not_positive",
         "the flare length L_corrected is -",
         "喇叭长度 L_corrected 为 -"},
        {"B below b",
         {22.86, 200, 10, 100},
         FlareLength::Design,
         1,
         Refusal::ApertureBNotWider,
         "aperture_b_not_wider",
         "the aperture side B (104.022840 mm) is not wider than the waveguide's b (200.000000",
         "口径边 B（104.022840 mm）不比波导的 b（200.000000 mm）宽"},
        {"zero wall",
         {22.86, 10.16, 10, 100},
         FlareLength::Design,
         0,
         Refusal::WallNotPositive,
         "wall_not_positive",
         "the wall thickness must be a positive number of mm",
         "壁厚须为正的毫米数"},
        {"endless wall",
         {22.86, 10.16, 10, 100},
         FlareLength::Design,
         HUGE_VAL,
         Refusal::WallNotPositive,
         "wall_not_positive",
         "wall thickness",
         "壁厚须为正的毫米数"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GeometryResult result =
            hornGeometry(c.inputs, designHorn(c.inputs), c.length, c.wall);
        EXPECT_FALSE(result.geometry);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(refusalCode(result.refusal), c.code);
        EXPECT_TRUE(result.refusalText.starts_with("nothing exported: ")) << result.refusalText;
        EXPECT_NE(result.refusalText.find(c.text), std::string::npos) << result.refusalText;
        const GeometryResult chinese =
            hornGeometry(c.inputs, designHorn(c.inputs), c.length, c.wall, Language::Chinese);
        EXPECT_EQ(chinese.refusal, c.refusal);
        EXPECT_TRUE(chinese.refusalText.starts_with("未导出：")) << chinese.refusalText;
        EXPECT_NE(chinese.refusalText.find(c.chinese), std::string::npos) << chinese.refusalText;
    }
    const GeometryResult built = hornGeometry(
        {22.86, 10.16, 10, 100}, designHorn({22.86, 10.16, 10, 100}), FlareLength::Design, 1);
    EXPECT_TRUE(built.geometry);
    EXPECT_EQ(built.refusal, Refusal::None);
    EXPECT_EQ(refusalCode(Refusal::None), "");
    EXPECT_TRUE(built.refusalText.empty());
}

// The names every edition takes, and the writers reached through one call.
TEST(HornExport, KindsLengthsAndPagesAreTakenByName) {
    EXPECT_EQ(exportKindNamed("stl"), ExportKind::Stl);
    EXPECT_EQ(exportKindNamed("svg"), ExportKind::Svg);
    EXPECT_EQ(exportKindNamed("openems"), ExportKind::OpenEms);
    EXPECT_FALSE(exportKindNamed("STL"));
    EXPECT_EQ(flareLengthNamed("L"), FlareLength::Design);
    EXPECT_EQ(flareLengthNamed("corrected"), FlareLength::Corrected);
    EXPECT_FALSE(flareLengthNamed("l"));
    EXPECT_EQ(pageNamed("a3")->height, kA3.height);
    EXPECT_EQ(pageNamed("a4")->width, kA4.width);
    EXPECT_FALSE(pageNamed("a5"));

    const HornGeometry horn = geometryOf(kBuildable[0]);
    std::ostringstream stl;
    writeStl(horn, stl);
    EXPECT_EQ(exportBytes(ExportKind::Stl, horn, {}), stl.str());
    std::ostringstream svg;
    writeSvg(horn, {.page = kA3}, svg);
    EXPECT_EQ(exportBytes(ExportKind::Svg, horn, {.page = kA3}), svg.str());
    EXPECT_NE(exportBytes(ExportKind::Svg, horn, {}), svg.str());
}

} // namespace
} // namespace varnoke::horn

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

// Drives horn export from design inputs to finished bytes and compares each stage with a value
// worked out separately. Inputs pass through designHorn and hornGeometry; the resulting
// HornGeometry goes to wallSurface, writeStl, writeOpenEmsScript, writeSvg or exportHorn. The
// surface tests sum volumes and match edges over the facets, while the format tests look inside
// the bytes written. The refusal tests feed designs or hand-set geometries that lie on or just
// past a limit and check code, text and language. The tests share the constant table of buildable
// designs and a few pure helpers, so they can run in any order.
struct Case {
    const char* name;
    // Filled by position: the waveguide sides a and b in mm, the frequency in GHz, then the gain
    // as a plain ratio, not in dB. A gain of 100 is 20 dBi, and 31.6 is about 15 dBi.
    HornInputs inputs;
    FlareLength length;
    double wall;
};

// Tests pick entries by index: 0 for the STL, limit and naming tests, 1 for the outer section and
// 3 for the openEMS script. Add new designs at the end, or those tests silently change their
// subject.
const Case kBuildable[] = {
    {"worked example, L, 1 mm", {22.86, 10.16, 10, 100}, FlareLength::Design, 1.0},
    {"worked example, corrected, 3 mm", {22.86, 10.16, 10, 100}, FlareLength::Corrected, 3.0},
    {"15 dBi, L, 0.2 mm", {22.86, 10.16, 10, 31.6}, FlareLength::Design, 0.2},
    {"WR-62 at 15 GHz, corrected, 2.5 mm", {15.799, 7.899, 15, 200}, FlareLength::Corrected, 2.5},
};

// A refused design is reported with EXPECT because ASSERT cannot be used in a function that
// returns a value. The caller then gets a default HornGeometry instead of reading an empty
// optional, and the test is still marked as failed.
HornGeometry geometryOf(const Case& c) {
    const GeometryResult result = hornGeometry(c.inputs, designHorn(c.inputs), c.length, c.wall);
    EXPECT_TRUE(result.geometry) << c.name << ": " << result.refusalText;
    return result.geometry.value_or(HornGeometry{});
}

// The solid between two rectangular frusta, by the prismatoid rule h/6·(A0 + 4Am + A1), which
// is exact for sections whose sides change linearly: outer minus inner, feed plus flare.
double prismatoidWallVolume(const HornGeometry& h) {
    // Area of the wall in one cross-section whose inner sides are x and y. The wall is added on
    // both sides, hence twice: for 22.86 by 10.16 with a 1 mm wall, 24.86 * 12.16 - 22.86 * 10.16
    // = 70.04 mm². It is measured across the axis, not square to the sloping side.
    const auto ring = [&](double x, double y) {
        return (x + 2 * h.wall) * (y + 2 * h.wall) - x * y;
    };
    // The middle section takes the mean of the end sides, not the mean of the end areas, as the
    // prismatoid rule requires.
    const double flare =
        h.flareLength / 6 *
        (ring(h.a, h.b) + 4 * ring((h.a + h.A) / 2, (h.b + h.B) / 2) + ring(h.A, h.B));
    // The feed keeps one section over its whole length, so area times length is enough.
    return flare + h.feedLength * ring(h.a, h.b);
}

// The volume a closed, outward-facing surface encloses (divergence theorem).
double enclosedVolume(const std::vector<Triangle>& facets) {
    // Adds up signed tetrahedra, each spanned by the origin and one facet. Parts outside the solid
    // cancel between facets facing towards and away from the origin, so the origin may lie
    // anywhere. A surface turned inside out gives the same size with a minus sign.
    double sum = 0.0;
    for (const Triangle& f : facets) {
        const Point& p = f[0];
        const Point& q = f[1];
        const Point& r = f[2];
        // The triple product p · (q × r), which is six times the tetrahedron's signed volume; the
        // factor is divided out once, after the loop.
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
                // The key is a directed edge between exact coordinates, and the modulo closes the
                // triangle from its third corner to its first. Corners that two facets share must
                // therefore be equal to the last bit; a rounding difference would leave an edge
                // without its partner.
                ++edges[{f[i], f[(i + 1) % 3]}];
            }
        }
        for (const auto& [edge, count] : edges) {
            // A count of 2 would mean that two facets run along the edge in the same direction, so
            // one is a duplicate or faces the wrong way.
            EXPECT_EQ(count, 1);
            const auto reverse = edges.find({edge.second, edge.first});
            // Must stop the test here, since the next line reads through the iterator.
            ASSERT_NE(reverse, edges.end());
            EXPECT_EQ(reverse->second, 1);
        }
        const double expected = prismatoidWallVolume(horn);
        // Three routes to one number: the library's own formula, the rule above, and the facets
        // themselves. The tolerance is relative because the volumes differ widely between the
        // designs. As the expected value is positive, the facet sum also proves that the surface
        // faces outwards.
        EXPECT_NEAR(wallVolume(horn), expected, 1e-9 * expected);
        EXPECT_NEAR(enclosedVolume(facets), expected, 1e-9 * expected);
    }
}

TEST(HornExport, OuterSectionIsTheInnerOneWidenedByTwoWallsAtEveryPosition) {
    const HornGeometry horn = geometryOf(kBuildable[1]);
    const std::vector<Triangle> facets = wallSurface(horn);
    // The bounds in the loop would also hold for a surface that is too small. Keeping the largest
    // coordinates lets the test show afterwards that the outer aperture corners are really
    // reached.
    double largestX = 0.0;
    double largestY = 0.0;
    for (const Triangle& f : facets) {
        for (const Point& p : f) {
            const double z = p[2];
            // Half the width, because the horn is centred on the z axis and the coordinates are
            // compared by absolute value.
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
    // Fixes the axis: the feed's open end lies at z = -feedLength and the aperture at z =
    // flareLength.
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
    // Each length meets one plane's apex distance, so H is checked on the first horn and E on the
    // second. The loop below holds for both planes of either horn.
    EXPECT_NEAR(slantRadii(atL).apexH, design.RH, 1e-9 * design.RH);
    EXPECT_NEAR(slantRadii(atCorrected).apexE, design.RE, 1e-9 * design.RE);
    for (const HornGeometry& horn : {atL, atCorrected}) {
        const SlantRadii radii = slantRadii(horn);
        // The extended side walls meet on the axis: the throat is the aperture scaled about it.
        EXPECT_NEAR((radii.apexH - horn.flareLength) / radii.apexH, horn.a / horn.A, 1e-12);
        EXPECT_NEAR((radii.apexE - horn.flareLength) / radii.apexE, horn.b / horn.B, 1e-12);
        // The slant radius is the hypotenuse over the apex distance and half the aperture, hence
        // A² / 4. Comparing squares avoids a root.
        EXPECT_NEAR(radii.slantH * radii.slantH, radii.apexH * radii.apexH + horn.A * horn.A / 4,
                    1e-9 * radii.slantH * radii.slantH);
    }
}

// Reads four bytes from the given offset, which must leave four bytes in the string. The bytes 2C
// 01 00 00 give 0x012C, or 300.
std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Counts 3, 2, 1, 0, so the most significant byte is shifted in first; testing before the
    // decrement ends the loop without the unsigned index wrapping inside it.
    for (std::size_t i = 4; i-- > 0;) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and its sign
        // bits would overwrite the bytes already read.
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
    // Binary STL has an 80-byte header and a 4-byte facet count, then 50 bytes a facet: twelve
    // 4-byte floats and a 2-byte attribute. The size is asserted first so that the count at offset
    // 80 can be read.
    ASSERT_EQ(bytes.size(), 84 + 50 * facets);
    EXPECT_EQ(littleEndian32(bytes, 80), facets);
    const std::string header = bytes.substr(0, 80);
    // Many readers take a file that begins with this word for the text form of STL.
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
        // The leading newline ties the match to the start of a line, so a longer name with the
        // same ending is not taken. The 4 added below covers that newline and the three characters
        // of " = ".
        const std::size_t at = script.find("\n" + name + " = ");
        EXPECT_NE(at, std::string::npos) << name;
        return std::strtod(script.c_str() + at + name.size() + 4, nullptr);
    };
    // Compared without a tolerance: the script must print enough digits for each double to read
    // back unchanged.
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
    // The two texts are fragments searched for within the whole refusal, so a case may leave out
    // the rest of the sentence.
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
    // Some designs break several rules, so the expected refusals also fix the order of the checks.
    // With a gain of 1, A is 13.5 mm against a waveguide of 22.86 mm, yet the negative L is what
    // gets reported; the corrected length passes that check and the aperture is refused instead.
    // The infinite wall shows that being greater than zero is not enough.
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
        // The language may change the wording but not the decision, so the same design is refused
        // again in Chinese and must give the same code.
        const GeometryResult chinese =
            hornGeometry(c.inputs, designHorn(c.inputs), c.length, c.wall, Language::Chinese);
        EXPECT_EQ(chinese.refusal, c.refusal);
        EXPECT_TRUE(chinese.refusalText.starts_with("未导出：")) << chinese.refusalText;
        EXPECT_NE(chinese.refusalText.find(c.chinese), std::string::npos) << chinese.refusalText;
    }
    // The counterpart to the table: a design that can be built carries no refusal, code or text.
    const GeometryResult built = hornGeometry(
        {22.86, 10.16, 10, 100}, designHorn({22.86, 10.16, 10, 100}), FlareLength::Design, 1);
    EXPECT_TRUE(built.geometry);
    EXPECT_EQ(built.refusal, Refusal::None);
    EXPECT_EQ(refusalCode(Refusal::None), "");
    EXPECT_TRUE(built.refusalText.empty());
}

// The files too large to be of use are refused before any byte is made, with the size they
// would have; the largest allowed are written.
TEST(HornExport, FilesBeyondTheirLimitsAreRefusedWithTheirSize) {
    // Four walls of one page across and 250 down each on A4 (259 mm of drawing a page): 1000
    // pages, the most a template has; a tab of a micrometre makes each wall two pages across.
    HornGeometry tall{.a = 22,
                      .b = 22,
                      .A = 162,
                      .B = 162,
                      .flareLength = std::sqrt(64500.0 * 64500.0 - 70.0 * 70.0),
                      .feedLength = 100,
                      .wall = 1,
                      .frequencyGHz = 10,
                      .wavelength = 29.9792458};
    // The sides spread by (162 - 22) / 2 = 70 mm, so the chosen flare length makes each sloping
    // face 64500 mm long. With 100 mm of feed that is 64600 mm; 249 pages cover 64491 mm, so a
    // 250th is needed, times four walls.
    EXPECT_EQ(svgPageCount(tall, {}), 1000.0);
    const ExportResult most = exportHorn(ExportKind::Svg, tall, {});
    EXPECT_EQ(most.refusal, Refusal::None);
    EXPECT_NE(most.bytes.find(" on 1000 pages of 210 x 297 mm"), std::string::npos);
    EXPECT_NE(most.bytes.find(">page 1000 of 1000: "), std::string::npos);

    const HornGeometry worked = geometryOf(kBuildable[0]);
    HornGeometry wideStl = worked;
    // The limit applies to the outer size, so both walls are taken off to land exactly on it.
    wideStl.A = kLargestStlSize - 2 * wideStl.wall;
    HornGeometry tooWideStl = wideStl;
    // The next double up, about 1.5e-11 mm more. It shows that the limit itself is still allowed,
    // and is why the refusal below prints a size that looks equal to the limit.
    tooWideStl.A = std::nextafter(wideStl.A, HUGE_VAL);
    HornGeometry huge = worked;
    // The product of two such sides exceeds the largest double, so the page count must be refused
    // without relying on a finite number or an integer conversion.
    huge.A = huge.B = huge.flareLength = 1e300;
    HornGeometry thinWall = worked;
    thinWall.wall = 0.001;
    HornGeometry thinnerWall = worked;
    thinnerWall.wall = 0.000999999;
    HornGeometry tinyFeed = worked;
    // The lower limit looks at the feed's sides as well as the wall, and belongs to STL alone: the
    // same horn is accepted as SVG further down.
    tinyFeed.a = tinyFeed.b = 1e-300;
    const HornInputs sixtyDbi{22.86, 10.16, 10, 1e6};
    const HornGeometry sixty =
        *hornGeometry(sixtyDbi, designHorn(sixtyDbi), FlareLength::Design, 1).geometry;

    struct Case {
        const char* name;
        ExportKind kind;
        HornGeometry horn;
        TemplateOptions options;
        Refusal refusal;
        const char* text;
        const char* chinese;
    };
    // Accepted cases have empty texts. Searching for an empty string succeeds in whatever text is
    // there, so for them the checks on the bytes and on an empty Chinese text do the work.
    const Case cases[] = {
        {"one tab too many",
         ExportKind::Svg,
         tall,
         {.tabs = 0.001},
         Refusal::SvgTooManyPages,
         "nothing exported: the template would take 2000 pages; it may have at most 1000",
         "未导出：模板需要 2000 页，最多只能有 1000 页"},
        {"60 dBi",
         ExportKind::Svg,
         sixty,
         {},
         Refusal::SvgTooManyPages,
         "the template would take 1982724 pages",
         "模板需要 1982724 页"},
        {"60 dBi on A3",
         ExportKind::Svg,
         sixty,
         {.page = kA3},
         Refusal::SvgTooManyPages,
         "the template would take 920982 pages",
         "模板需要 920982 页"},
        {"1e300 mm",
         ExportKind::Svg,
         huge,
         {},
         Refusal::SvgTooManyPages,
         "the template would take more than 10^15 pages",
         "模板需要 超过 10^15 页"},
        {"100 m STL", ExportKind::Stl, wideStl, {}, Refusal::None, "", ""},
        {"100 m and a hair STL",
         ExportKind::Stl,
         tooWideStl,
         {},
         Refusal::StlTooLarge,
         "nothing exported: the horn measures 100000.000000 mm across or along; an STL is written "
         "for at most 100000 mm",
         "未导出：喇叭的最大尺寸为 100000.000000 mm，STL 最多只能写到 100000 mm"},
        {"1e300 mm STL",
         ExportKind::Stl,
         huge,
         {},
         Refusal::StlTooLarge,
         "measures more than 10^15 mm",
         "尺寸为 超过 10^15 mm"},
        {"1e300 mm openEMS", ExportKind::OpenEms, huge, {}, Refusal::None, "", ""},
        {"a micrometre's wall STL", ExportKind::Stl, thinWall, {}, Refusal::None, "", ""},
        {"a wall of less STL",
         ExportKind::Stl,
         thinnerWall,
         {},
         Refusal::StlTooSmall,
         "nothing exported: the horn's smallest length is 0.000999999 mm; an STL is written for "
         "lengths of at least 0.001 mm",
         "未导出：喇叭最小的尺寸为 0.000999999 mm，STL 只写 0.001 mm 以上的尺寸"},
        {"a feed of 1e-300 mm STL",
         ExportKind::Stl,
         tinyFeed,
         {},
         Refusal::StlTooSmall,
         "smallest length is 1e-300 mm",
         "最小的尺寸为 1e-300 mm"},
        {"a feed of 1e-300 mm SVG", ExportKind::Svg, tinyFeed, {}, Refusal::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportResult english = exportHorn(c.kind, c.horn, c.options);
        EXPECT_EQ(english.refusal, c.refusal);
        // Bytes and refusal exclude each other: a refused export must not leave part of a file
        // behind.
        EXPECT_EQ(english.bytes.empty(), c.refusal != Refusal::None);
        EXPECT_NE(english.refusalText.find(c.text), std::string::npos) << english.refusalText;
        const ExportResult chinese = exportHorn(c.kind, c.horn, c.options, Language::Chinese);
        EXPECT_NE(chinese.refusalText.find(c.chinese), std::string::npos) << chinese.refusalText;
        EXPECT_EQ(chinese.refusalText.empty(), c.refusal == Refusal::None);
        if (c.refusal != Refusal::None) {
            // The reason is the tail of the full text without its opening words, so a caller can
            // put its own in front.
            EXPECT_TRUE(english.refusalText.ends_with(english.refusalReason));
            EXPECT_FALSE(english.refusalReason.starts_with("nothing exported"));
        }
    }
}

// The names every edition takes, and the writers reached through one call.
TEST(HornExport, KindsLengthsAndPagesAreTakenByName) {
    EXPECT_EQ(exportKindNamed("stl"), ExportKind::Stl);
    EXPECT_EQ(exportKindNamed("svg"), ExportKind::Svg);
    EXPECT_EQ(exportKindNamed("openems"), ExportKind::OpenEms);
    EXPECT_EQ(flareLengthNamed("L"), FlareLength::Design);
    EXPECT_EQ(flareLengthNamed("corrected"), FlareLength::Corrected);
    EXPECT_EQ(pageNamed("a3")->height, kA3.height);
    EXPECT_EQ(pageNamed("a4")->width, kA4.width);
    // In any case, as users type them; but nothing else.
    EXPECT_EQ(exportKindNamed("STL"), ExportKind::Stl);
    EXPECT_EQ(exportKindNamed("OpenEMS"), ExportKind::OpenEms);
    EXPECT_EQ(flareLengthNamed("l"), FlareLength::Design);
    EXPECT_EQ(flareLengthNamed("Corrected"), FlareLength::Corrected);
    EXPECT_EQ(pageNamed("A3")->height, kA3.height);
    EXPECT_EQ(languageNamed("EN"), Language::English);
    // Near misses for both lookups: a name with something added, a leading space, a name cut
    // short, a page size that is not offered and a space inside. The whole name has to match.
    for (const char* name : {"stl2", " stl", "st", "a5", "A 3"}) {
        EXPECT_FALSE(exportKindNamed(name)) << name;
        EXPECT_FALSE(pageNamed(name)) << name;
    }
    EXPECT_FALSE(flareLengthNamed("Lc"));

    const HornGeometry horn = geometryOf(kBuildable[0]);
    std::ostringstream stl;
    writeStl(horn, stl);
    // The shared call must give the same bytes as the writer used directly.
    EXPECT_EQ(exportHorn(ExportKind::Stl, horn, {}).bytes, stl.str());
    std::ostringstream svg;
    writeSvg(horn, {.page = kA3}, svg);
    EXPECT_EQ(exportHorn(ExportKind::Svg, horn, {.page = kA3}).bytes, svg.str());
    // The default page has to differ from A3; otherwise the comparison above would pass even if
    // the page option were ignored.
    EXPECT_NE(exportHorn(ExportKind::Svg, horn, {}).bytes, svg.str());
}

} // namespace
} // namespace varnoke::horn

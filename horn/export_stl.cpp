/*
 * Builds the horn's walls as a closed triangle mesh and writes it as binary STL. wallSurface joins
 * inner and outer rectangles at three stations along the axis, and writeStl sends out the header,
 * the facet count and one record per facet, with a normal computed from the corners. The order of
 * the corners carries the outward direction throughout, so a quad wound the wrong way would also
 * turn its normal inwards.
 */
#include "horn/export_stl.h"

#include "horn/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace varnoke::horn {
namespace {

// The corners of a rectangle centred on the axis, counter-clockwise seen from the aperture.
std::array<Point, 4> rectangle(double width, double height, double z) {
    // The same index means the same corner in every rectangle, which is what lets wallSurface join
    // stations by index.
    const double x = width / 2;
    const double y = height / 2;
    return {{{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}};
}

// Cuts the quad along p0 to p2. Both halves keep the quad's turning sense, so corners given
// counter-clockwise from outside yield two outward facets.
void addQuad(std::vector<Triangle>& facets, const Point& p0, const Point& p1, const Point& p2,
             const Point& p3) {
    facets.push_back({p0, p1, p2});
    facets.push_back({p0, p2, p3});
}

// The cross product of the two edges leaving the first corner, scaled to length 1. Corners
// (0,0,0), (1,0,0), (0,1,0) give (0,0,1). A facet without area would divide by zero.
Point normalOf(const Triangle& facet) {
    const auto difference = [](const Point& p, const Point& q) {
        return Point{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    };
    const Point u = difference(facet[1], facet[0]);
    const Point v = difference(facet[2], facet[0]);
    Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& component : n) {
        component /= length;
    }
    return n;
}

// Shifts pick the bytes out lowest first, so the file is the same whatever the host's byte order:
// 48 is written as 30 00 00 00 in hex.
void putCount(std::ostream& out, std::uint32_t count) {
    const char bytes[4] = {
        static_cast<char>(count & 0xFFu), static_cast<char>((count >> 8) & 0xFFu),
        static_cast<char>((count >> 16) & 0xFFu), static_cast<char>((count >> 24) & 0xFFu)};
    out.write(bytes, 4);
}

// A 32-bit float, little-endian like the count. The horn is within kLargestStlSize and the
// normals within 1, so the value is inside the float's range; the bound keeps the conversion
// defined whatever.
void putFloat(std::ostream& out, double value) {
    static_assert(sizeof(float) == 4);
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    const float single = static_cast<float>(
        std::isnan(value) ? value : std::clamp(value, -kLargestFloat, kLargestFloat));
    std::uint32_t bits = 0;
    // Copies the bit pattern, which a cast to an integer would not keep: 1.0 becomes 0x3F800000.
    std::memcpy(&bits, &single, sizeof bits);
    putCount(out, bits);
}

// Binary STL forbids a header that starts with "solid", which readers take for ASCII.
std::array<char, 80> header(const HornGeometry& horn) {
    const SlantRadii radii = slantRadii(horn);
    const std::string text = "horn mm a" + generalText(horn.a, 5) + " b" + generalText(horn.b, 5) +
                             " A" + generalText(horn.A, 5) + " B" + generalText(horn.B, 5) + " P" +
                             generalText(horn.flareLength, 5) + " F" +
                             generalText(horn.feedLength, 5) + " t" + generalText(horn.wall, 4) +
                             " sH" + generalText(radii.slantH, 5) + " sE" +
                             generalText(radii.slantE, 5);
    std::array<char, 80> bytes{};
    // Longer text is cut at 80 bytes, and shorter text leaves the rest as zeros.
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
    return bytes;
}

} // namespace

double stlSize(const HornGeometry& horn) {
    const double t = horn.wall;
    // The wall counts on both sides of the aperture, so A = 100 with a 2 mm wall measures 104. The
    // length gets no wall, both ends being open.
    return std::max({horn.A + 2 * t, horn.B + 2 * t, horn.feedLength + horn.flareLength});
}

double stlSmallestSize(const HornGeometry& horn) {
    return std::min({horn.a, horn.b, horn.flareLength, horn.feedLength, horn.wall});
}

std::vector<Triangle> wallSurface(const HornGeometry& horn) {
    const double t = horn.wall;
    // The throat is at z = 0, with the feed on the negative side and the aperture at the flare's
    // length.
    const std::array<double, 3> stations = {-horn.feedLength, 0.0, horn.flareLength};
    std::array<std::array<Point, 4>, 3> inner;
    std::array<std::array<Point, 4>, 3> outer;
    for (std::size_t k = 0; k < stations.size(); ++k) {
        const double z = stations[k];
        const double x = innerWidth(horn, z);
        const double y = innerHeight(horn, z);
        inner[k] = rectangle(x, y, z);
        // The wall is added across the axis, not square to the slope: where a flare wall leans at
        // 45 degrees, t = 2 leaves about 1.41 mm of thickness.
        outer[k] = rectangle(x + 2 * t, y + 2 * t, z);
    }
    std::vector<Triangle> facets;
    for (std::size_t i = 0; i < 4; ++i) {
        // Wraps from the last corner to the first, closing the ring.
        const std::size_t j = (i + 1) % 4;
        for (std::size_t k = 0; k + 1 < stations.size(); ++k) {
            addQuad(facets, outer[k][i], outer[k][j], outer[k + 1][j], outer[k + 1][i]);
            // i and j change places against the outer quad, since outside the solid here means
            // towards the channel.
            addQuad(facets, inner[k][j], inner[k][i], inner[k + 1][i], inner[k + 1][j]);
        }
        // The rings at the feed's end and the aperture face opposite ways along the axis, hence
        // their opposite winding.
        addQuad(facets, outer[0][i], inner[0][i], inner[0][j], outer[0][j]);
        addQuad(facets, outer[2][i], outer[2][j], inner[2][j], inner[2][i]);
    }
    return facets;
}

void writeStl(const HornGeometry& horn, std::ostream& out) {
    const std::array<char, 80> bytes = header(horn);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::vector<Triangle> facets = wallSurface(horn);
    // Readers rely on this count to know how many records follow. Each of the 4 sides adds 6
    // quads, so it is 48.
    putCount(out, static_cast<std::uint32_t>(facets.size()));
    for (const Triangle& facet : facets) {
        for (double component : normalOf(facet)) {
            putFloat(out, component);
        }
        for (const Point& corner : facet) {
            for (double component : corner) {
                putFloat(out, component);
            }
        }
        // The two-byte attribute field ends the record, making 12 floats and 2 bytes, 50 in all.
        // The explicit length is needed because the bytes are zeros.
        out.write("\0\0", 2);
    }
}

} // namespace varnoke::horn

#pragma once

#include "horn/horn_geometry.h"

#include <array>
#include <ostream>
#include <vector>

namespace varnoke::horn {

using Point = std::array<double, 3>;

// One facet, its corners counter-clockwise seen from outside the solid.
using Triangle = std::array<Point, 3>;

// The closed surface of the horn's walls: outside, inside (the channel) and the two end rings,
// the feed open at its end and the aperture open. Every edge belongs to exactly two facets.
std::vector<Triangle> wallSurface(const HornGeometry& horn);

// The horns an STL is written for: the outer width, height and length (feed included) each at
// most 100 m, some times the largest horns built, and the feed's sides, the flare, the feed and
// the wall each at least 1 µm. Up to 100 m the file's 32-bit coordinates still place a point to
// 0.01 mm; far beyond, they could not hold it at all, and far below 1 µm a facet of the horn
// has no area left to take a normal from.
inline constexpr double kLargestStlSize = 1e5;   // mm
inline constexpr double kSmallestStlSize = 1e-3; // mm

// The largest of the horn's outer width, outer height and length, in mm.
double stlSize(const HornGeometry& horn);

// The smallest of a, b, the flare's and the feed's lengths and the wall, in mm.
double stlSmallestSize(const HornGeometry& horn);

// Writes the walls as binary STL in mm, for a horn within kSmallestStlSize and kLargestStlSize
// (exportHorn checks it). The 80-byte header holds the dimensions, the slant
// radii and the feed's length in short form.
void writeStl(const HornGeometry& horn, std::ostream& out);

} // namespace varnoke::horn

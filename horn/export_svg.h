#pragma once

#include "horn/horn_geometry.h"

#include <ostream>

namespace varnoke::horn {

// A sheet size in mm, portrait.
struct PageSize {
    double width = 210.0;
    double height = 297.0;
};
inline constexpr PageSize kA4{210.0, 297.0};
inline constexpr PageSize kA3{297.0, 420.0};

// Writes the four side walls' inner faces unfolded at 1:1, one user unit a millimetre, as a
// stack of pages of the given size in one SVG: each wall on pages of its own, split across
// several when it is larger than one, every page with the dimensions, a 100 mm check bar and
// its place in the set.
void writeSvg(const HornGeometry& horn, PageSize page, std::ostream& out);

} // namespace varnoke::horn

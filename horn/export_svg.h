#pragma once

#include "horn/horn_geometry.h"
#include "horn/language.h"

#include <ostream>

namespace varnoke::horn {

// A sheet size in mm, portrait.
struct PageSize {
    double width = 210.0;
    double height = 297.0;
};
inline constexpr PageSize kA4{210.0, 297.0};
inline constexpr PageSize kA3{297.0, 420.0};

struct TemplateOptions {
    PageSize page = kA4;
    // The labels' language; the header comment is English in both.
    Language language = Language::English;
    // The width in mm of the glue or solder tab along one long edge of every wall; 0 for none.
    double tabs = 0.0;
};

// Whether a tab width can be drawn: 0 (no tabs) or a positive finite number of mm.
bool isTabWidth(double mm);

// The most pages a template has. A thousand A4 pages hold the walls of a 37 dBi horn for 10 GHz
// (an aperture of 1 m by 0.8 m, a flare of 11 m) in 1.6 MB: no larger horn is cut from paper. A
// gain of 10^6 would ask for 1 982 724 pages, some 3 GB.
inline constexpr double kMostSvgPages = 1000;

// The pages the template of the horn takes, counted in a double, which no horn overflows.
double svgPageCount(const HornGeometry& horn, const TemplateOptions& options);

// Writes the four side walls' inner faces unfolded at 1:1, one user unit a millimetre, as a
// stack of pages of the given size in one SVG: each wall on pages of its own, split across
// several when it is larger than one, every page with the dimensions, a 100 mm check bar and
// its place in the set. With tabs, each wall has a strip along its right-hand long edge, cut
// along its outer line and folded along the dashed one. For a horn of at most kMostSvgPages
// pages (exportHorn checks it).
void writeSvg(const HornGeometry& horn, const TemplateOptions& options, std::ostream& out);

} // namespace varnoke::horn

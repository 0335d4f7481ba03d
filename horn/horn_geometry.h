#pragma once

#include "calc/dimensioning.h"
#include "horn/horn_analysis.h"
#include "horn/refusals.h"

#include <optional>
#include <string>

namespace varnoke::horn {

// Which axial length the flare gets: L, or the corrected length.
enum class FlareLength { Design, Corrected };

// The horn every export describes, in mm. The axis is z: the feed waveguide runs from
// z = -feedLength to the throat at z = 0, and the flare from there to the aperture at
// z = flareLength. The broad sides (a, A) lie along x, the narrow sides (b, B) along y. The
// walls are wall thick across the axis: at every z the outer section is (X + 2t) x (Y + 2t)
// around the inner X x Y.
struct HornGeometry {
    double a = 0.0;
    double b = 0.0;
    double A = 0.0;
    double B = 0.0;
    double flareLength = 0.0;
    double feedLength = 0.0;
    double wall = 0.0;
    double frequencyGHz = 0.0;
    double wavelength = 0.0;
};

// The geometry of a complete design, or the reason it has none that can be built.
struct GeometryResult {
    std::optional<HornGeometry> geometry;
    Refusal refusal = Refusal::None;
    std::string refusalText;
    // The reason alone, without the text's "nothing exported".
    std::string refusalReason;
};

// The feed is one and a half free-space wavelengths long: room for a waveguide port and for
// the throat's evanescent fields to die out before it, short enough to print.
inline constexpr double kFeedWavelengths = 1.5;

// The refusal's text is in the given language.
GeometryResult hornGeometry(const HornInputs& inputs, const HornDesign& design, FlareLength length,
                            double wall, Language language = Language::English);

// The geometry of a horn given by its shape, the one a job sized say, made for a frequency:
// its feed kFeedWavelengths free-space wavelengths long.
HornGeometry shapeGeometry(const HornShape& shape, double frequencyGHz, double wall);

// Whether a wall can be that thick: a positive finite number of mm.
bool isWallThickness(double mm);

// The inner width (along x) and height (along y) at axial position z, feed included.
double innerWidth(const HornGeometry& horn, double z);
double innerHeight(const HornGeometry& horn, double z);

// The walls' volume in mm^3: P·(t·(a + A + b + B) + 4t²) for the flare, plus the feed's
// F·(2t·(a + b) + 4t²).
double wallVolume(const HornGeometry& horn);

// Where the flare's walls meet when extended: the axial distance from the aperture to the
// apex in each plane, and the slant radius from the apex to the aperture's edge.
struct SlantRadii {
    double apexH = 0.0;
    double apexE = 0.0;
    double slantH = 0.0;
    double slantE = 0.0;
};
SlantRadii slantRadii(const HornGeometry& horn);

// The lines every export writes at its top: the dimensions, the slant radii and the feed.
std::string describeGeometry(const HornGeometry& horn, std::string_view linePrefix);

} // namespace varnoke::horn

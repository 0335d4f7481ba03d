/*
 * Builds the horn record that the exports describe, then derives from it the inner section at any
 * axial position, the wall volume, the slant radii and the text header. A complete design enters
 * through hornGeometry, which refuses what cannot be built, while a bare shape enters through
 * shapeGeometry, which only converts and leaves its checks to the caller. The remaining functions
 * read the record alone and share no state. They rely on a positive flare length and an aperture
 * wider and taller than the feed, since they divide by these.
 */
#include "horn/horn_geometry.h"

#include "horn/number_text.h"

#include <cmath>

namespace varnoke::horn {
namespace {

// Linear from throat to aperture: a 20 mm throat and 60 mm aperture over a 100 mm flare give 20 +
// 40·0.25 = 30 mm at z = 25. Every z up to 0 lies in the feed and keeps the throat's size; past
// the flare's end the line simply continues.
double along(double throat, double aperture, const HornGeometry& horn, double z) {
    if (z <= 0.0) {
        return throat;
    }
    return throat + (aperture - throat) * (z / horn.flareLength);
}

} // namespace

GeometryResult hornGeometry(const HornInputs& inputs, const HornDesign& design, FlareLength length,
                            double wall, Language language) {
    GeometryResult result;
    const double flare = length == FlareLength::Corrected ? design.correctedL : design.L;
    // The first failing test names the refusal, so an incomplete design is turned away before its
    // sizes are judged. The comparisons are negated so that a NaN is refused too.
    if (design.resultsDone != kHornResultCount) {
        result.refusal = Refusal::DesignStopped;
    } else if (!(flare > 0.0)) {
        result.refusal = Refusal::FlareNotPositive;
    } else if (!(design.A > inputs.a)) {
        result.refusal = Refusal::ApertureANotWider;
    } else if (!(design.B > inputs.b)) {
        result.refusal = Refusal::ApertureBNotWider;
    } else if (!(inputs.a > 0.0) || !(inputs.b > 0.0)) {
        result.refusal = Refusal::WaveguideNotPositive;
    } else if (!isWallThickness(wall)) {
        result.refusal = Refusal::WallNotPositive;
    }
    if (result.refusal != Refusal::None) {
        // Must name the same length that was chosen for flare above, as both go into the message.
        const std::string_view flareName = length == FlareLength::Corrected ? "L_corrected" : "L";
        result.refusalText =
            refusalText(result.refusal, inputs, design, flareName, flare, language);
        result.refusalReason =
            refusalReason(result.refusal, inputs, design, flareName, flare, language);
        return result;
    }
    // Set only here, so geometry stays empty on every refusal.
    result.geometry = HornGeometry{
        .a = inputs.a,
        .b = inputs.b,
        .A = design.A,
        .B = design.B,
        .flareLength = flare,
        .feedLength = kFeedWavelengths * design.wavelength,
        .wall = wall,
        .frequencyGHz = inputs.freq,
        .wavelength = design.wavelength,
    };
    return result;
}

HornGeometry shapeGeometry(const HornShape& shape, double frequencyGHz, double wall) {
    const double wavelength = kSpeedOfLightMmGHz / frequencyGHz;
    return {.a = shape.a,
            .b = shape.b,
            .A = shape.A,
            .B = shape.B,
            .flareLength = shape.flare,
            .feedLength = kFeedWavelengths * wavelength,
            .wall = wall,
            .frequencyGHz = frequencyGHz,
            .wavelength = wavelength};
}

bool isWallThickness(double mm) {
    return mm > 0.0 && std::isfinite(mm);
}

double innerWidth(const HornGeometry& horn, double z) {
    return along(horn.a, horn.A, horn, z);
}

double innerHeight(const HornGeometry& horn, double z) {
    return along(horn.b, horn.B, horn, z);
}

double wallVolume(const HornGeometry& horn) {
    const double t = horn.wall;
    // A section's wall area is (X + 2t)(Y + 2t) - XY = 2t(X + Y) + 4t². X + Y grows linearly, so
    // its mean is half of a + A + b + B, which cancels the 2.
    const double flare = horn.flareLength * (t * (horn.a + horn.A + horn.b + horn.B) + 4 * t * t);
    const double feed = horn.feedLength * (2 * t * (horn.a + horn.b) + 4 * t * t);
    return flare + feed;
}

SlantRadii slantRadii(const HornGeometry& horn) {
    SlantRadii radii;
    // Similar triangles: a = 20, A = 60 and P = 100 put the apex 150 behind the aperture, with a
    // slant radius of √(150² + 30²) ≈ 153.
    radii.apexH = horn.flareLength * horn.A / (horn.A - horn.a);
    radii.apexE = horn.flareLength * horn.B / (horn.B - horn.b);
    radii.slantH = std::hypot(radii.apexH, horn.A / 2);
    radii.slantE = std::hypot(radii.apexE, horn.B / 2);
    return radii;
}

std::string describeGeometry(const HornGeometry& horn, std::string_view prefix) {
    const SlantRadii radii = slantRadii(horn);
    std::string text;
    const auto line = [&](const std::string& content) {
        text.append(prefix);
        text.append(content);
        text.push_back('\n');
    };
    const auto mm = [](double value) {
        return fixedText(value, 6);
    };
    line("Pyramidal horn for " + generalText(horn.frequencyGHz, 6) +
         " GHz (free-space wavelength " + mm(horn.wavelength) + " mm), in mm.");
    line("Feed waveguide: a x b = " + mm(horn.a) + " x " + mm(horn.b) + " (inside)");
    line("Feed length: " + mm(horn.feedLength) + " (" + generalText(kFeedWavelengths, 6) +
         " wavelengths), open at its end, no flange");
    line("Aperture: A x B = " + mm(horn.A) + " x " + mm(horn.B) + " (inside)");
    line("Flare length P along the axis: " + mm(horn.flareLength) +
         "; wall thickness t: " + mm(horn.wall));
    // One sentence over two calls, so that its second half gets the prefix as well.
    line("The wall is t thick across the axis: the outer section is (X + 2t) x (Y + 2t)");
    line("around the inner X x Y at every axial position.");
    line("H-plane: apex " + mm(radii.apexH) + " behind the aperture, slant radius " +
         mm(radii.slantH));
    line("E-plane: apex " + mm(radii.apexE) + " behind the aperture, slant radius " +
         mm(radii.slantE));
    line("Wall volume: " + mm(wallVolume(horn)) + " mm^3, the feed's included");
    return text;
}

} // namespace varnoke::horn

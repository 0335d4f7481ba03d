#pragma once

// A horn as the feed of a prime-focus dish: the textbook's aperture-efficiency integrals for a
// feed, averaged over its two principal planes, and the horn of the family that feeds a dish.
//
// e(θ) and h(θ) are the feed's E- and H-plane fields, each divided by its value on the axis;
// referred to a point d behind the aperture they gain the factor exp(jkd(cos θ - 1)). For a dish
// of focal ratio F/D, whose rim the focus sees at θ0 = 2·atan(1/(4·F/D)) from the axis:
//   η(d) = 2·cot²(θ0/2)·|∫₀^θ0 ((e + h)/2)·tan(θ/2) dθ|² / ∫₀^π ((|e|² + |h|²)/2)·sin θ dθ,
//   spillover = ∫₀^θ0 / ∫₀^π of ((|e|² + |h|²)/2)·sin θ dθ, illumination = η/spillover.
// The dish efficiency is η at the d that makes it greatest, the phase centre, the point to put
// at the focus. The integrals are Gauss-Legendre sums over panels short enough for the fields'
// phase, whose rate the feed's size and depth bound.

#include "horn/horn_jobs.h"

#include <array>
#include <optional>
#include <string_view>

namespace varnoke::horn {

struct DishFigures {
    double edgeAngle = 0.0; // θ0, degrees
    double efficiency = 0.0;
    double spillover = 0.0;
    double illumination = 0.0;
    double phaseCentre = 0.0; // d, mm behind the aperture
};

// The names every edition gives the figures, in this order, with their units.
struct DishColumn {
    std::string_view name;
    std::string_view unit;
    double DishFigures::*value;
};
inline constexpr std::array<DishColumn, 5> kDishColumns{{
    {"edge_angle", "deg", &DishFigures::edgeAngle},
    {"dish_efficiency", "", &DishFigures::efficiency},
    {"spillover", "", &DishFigures::spillover},
    {"illumination", "", &DishFigures::illumination},
    {"phase_centre", "mm", &DishFigures::phaseCentre},
}};

// θ0 in degrees for a focal ratio F/D > 0.
double edgeAngleDegrees(double focalRatio);

// A feed's E- and H-plane fields relative to the axis, at an angle in degrees from 0 to 180.
class FeedFields {
public:
    virtual ~FeedFields() = default;
    virtual Complex e(double thetaDegrees) const = 0;
    virtual Complex h(double thetaDegrees) const = 0;
};

// What sets the integrals' panels: size, the feed's widest aperture side in mm, bounds how fast
// its fields turn with the angle, and the phase centre is sought from a wavelength in front of
// the aperture to a wavelength behind depth, in mm (a horn's farther apex).
struct FeedExtent {
    double size = 0.0;
    double depth = 0.0;
};

struct DishResult {
    JobRefusal refusal = JobRefusal::None;
    std::array<double, 2> reach{};
    DishFigures figures;
};

// A feed and a dish of focal ratio F/D at wavelength λ (mm). Refused for F/D <= 0 or not
// finite, and for a feed larger than the integrals take (JobRefusal::FeedTooLarge).
DishResult dishFigures(const FeedFields& feed, FeedExtent extent, double wavelength,
                       double focalRatio);

// A horn in the far field of the analysis at a frequency; the horn must have passed
// checkAnalysis.
DishResult dishFigures(const HornShape& horn, double frequencyGHz, double focalRatio);

// The feed for a dish of focal ratio F/D: with a taper (a power ratio, 0 < taper < 1), the
// beamwidth horn whose E- and H-plane widths at that level are both 2·θ0; without one, the horn
// of the family at t = t* (any A > a and B > b) whose dish efficiency is highest.
JobOutcome sizeDishFeed(double a, double b, double frequencyGHz, double focalRatio,
                        std::optional<double> taper);

} // namespace varnoke::horn

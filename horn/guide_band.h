#pragma once

// The band in which a rectangular waveguide of inside sides a × b carries the TE10 mode alone:
// above TE10's cut-off c/(2a), where a wave starts to travel down the guide, and up to the
// cut-off of the next mode, TE20's c/a or, where b > a/2, TE01's c/(2b). Below the band nothing
// reaches the horn; above it two modes do, and the horn's fields are no longer the TE10 field
// that sizing and analysis assume. Every edition reads it here.

#include <string>
#include <string_view>

namespace varnoke::horn {

// The mode whose cut-off ends the band.
enum class NextMode { TE20, TE01 };
std::string_view nextModeName(NextMode mode);

struct GuideBand {
    double low = 0.0;  // GHz, TE10's cut-off
    double high = 0.0; // GHz, the next mode's cut-off
    NextMode next = NextMode::TE20;
};

// The band of a guide with sides above 0.
GuideBand guideBand(double a, double b);

// Where a frequency lies for a guide. At a cut-off itself the mode does not travel yet: a
// frequency at TE10's is below the band, and one at the next mode's is still in it, as the
// analysis has it. Sides or a frequency that are not finite and above 0 are Inside: they are
// told elsewhere, or stop the calculation.
enum class BandPlace { Inside, BelowCutoff, AboveNextMode };
BandPlace bandPlace(double a, double b, double frequencyGHz);

// The band's ends as a note writes them: four significant digits (6.557, 13.11), with the
// decimal separator given.
std::string bandEdgeText(double frequencyGHz, std::string_view decimalSeparator);

} // namespace varnoke::horn

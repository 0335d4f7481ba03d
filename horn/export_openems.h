#pragma once

#include "horn/horn_geometry.h"

#include <ostream>

namespace varnoke::horn {

// The mesh the script builds unless told otherwise: cells per free-space wavelength along the
// broad-wall axis and the horn's axis, and along the narrow-wall (E-plane) axis inside the
// horn, where the flare's staircase decides the gain.
inline constexpr int kCellsPerWavelength = 20;
inline constexpr int kEPlaneCellsPerWavelength = 60;
// The simulation stops once the field energy has fallen by this much.
inline constexpr int kEndCriteriaDb = 30;

// Writes a Python script for openEMS (run it with /usr/bin/python3) that builds this horn, fed
// by a TE10 waveguide port, simulates it and prints the boresight directivity and gain, S11 and
// the half-power beamwidths at the design frequency, as text and as one line of JSON.
void writeOpenEmsScript(const HornGeometry& horn, std::ostream& out);

} // namespace varnoke::horn

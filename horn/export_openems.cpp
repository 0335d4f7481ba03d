/*
 * Writes a Python script in three parts: a commented description of the horn, assignments of its
 * dimensions and mesh settings, and a fixed body compiled in as a string. The assignments go out
 * ahead of the body, so their names exist by the time it runs.
 */
#include "horn/export_openems.h"

#include "horn/number_text.h"

namespace varnoke::horn {
namespace {

// The script's body, horn/openems_model.py, read from the source tree when building.
constexpr const char* kModel =
#include "openems_model.inc"
    ;

// Asks for 17 digits, as many as a double needs to be read back unchanged.
void assignment(std::ostream& out, const char* name, double value) {
    out << name << " = " << generalText(value, 17) << '\n';
}

} // namespace

void writeOpenEmsScript(const HornGeometry& horn, std::ostream& out) {
    // The interpreter line takes effect only as the very first bytes of the file.
    out << "#!/usr/bin/python3\n";
    out << describeGeometry(horn, "# ");
    out << "#\n"
           "# A full-wave model of this horn for openEMS (Debian: openems, python3-openems).\n"
           "# Run it with /usr/bin/python3, which sees Debian's modules; --help lists its "
           "options.\n"
           "# The walls are lossless metal, so the gain is the directivity less the mismatch.\n\n";
    // Values go out in the horn's own units, with no conversion here.
    assignment(out, "A_FEED", horn.a);
    assignment(out, "B_FEED", horn.b);
    assignment(out, "A_APERTURE", horn.A);
    assignment(out, "B_APERTURE", horn.B);
    assignment(out, "FLARE_LENGTH", horn.flareLength);
    assignment(out, "FEED_LENGTH", horn.feedLength);
    assignment(out, "WALL", horn.wall);
    assignment(out, "FREQUENCY_GHZ", horn.frequencyGHz);
    // Through text, not the stream's own conversion, which follows the stream's locale.
    out << "CELLS_PER_WAVELENGTH = " << integerText(kCellsPerWavelength) << '\n'
        << "E_PLANE_CELLS_PER_WAVELENGTH = " << integerText(kEPlaneCellsPerWavelength) << '\n'
        << "END_CRITERIA_DB = " << integerText(kEndCriteriaDb) << '\n';
    out << kModel;
}

} // namespace varnoke::horn

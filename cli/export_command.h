#pragma once

#include "cli/options.h"
#include "tables/design_evaluator.h"
#include "tables/io.h"

#include "calc/conversions.h"
#include "horn/horn_geometry.h"

#include <optional>
#include <string_view>

namespace varnoke::cli {

using namespace tables;

// Writes one design's horn as --export names it (stl, svg or openems) to --output, a file or
// '-' for standard output. Returns the exit status: 0 when written, 2 when an input is not a
// number, 3 when the design stopped early or makes no horn (nothing is written then). Throws
// UsageError for options that do not go together and IoError when the file cannot be written.
// --length: L (the default) or corrected.
horn::FlareLength flareLengthOption(const std::optional<std::string>& name);

// The inputs of a design whose texts are all numbers, the gain read as the window reads it.
HornInputs designInputs(const std::array<std::string_view, kInputCount>& texts, bool inDecibels,
                        const NumberConventions& conventions);

// The horn of the one design that --a, --b, --freq and the gain give, or the status why there
// is none, its reason written to err and ending in nothingDone ("nothing exported"). command is
// the option that asked for it, named when an input is a list or a range.
struct SizedHorn {
    int status = 0;
    std::optional<horn::HornGeometry> geometry;
};
// The language of the horn library's texts for the messages now written.
horn::Language messageHornLanguage();

// Why the horn cannot be built, from a geometry made in messageHornLanguage, without the
// "nothing exported" that the horn library puts before it.
Message geometryRefusal(const horn::GeometryResult& geometry);

SizedHorn sizedHorn(const Options& options, const NumberConventions& conventions,
                    horn::FlareLength length, double wall, std::string_view command,
                    MessageId nothingDone, BufferedSink& err);

int runExport(const Options& options, const NumberConventions& conventions, BufferedSink& out,
              BufferedSink& err);

} // namespace varnoke::cli

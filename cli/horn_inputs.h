#pragma once

// The horn a command line or a row of designs gives: the sized horn of a design's inputs, or
// the horn --aperture gives; what the export and the analysis take.

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_evaluator.h"
#include "tables/design_writer.h"

#include "calc/conversions.h"
#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace varnoke::cli {

// --length: L (the default) or corrected.
horn::FlareLength flareLengthOption(const std::optional<std::string>& name);

// A number an option gives, read in the user's numbers; throws UsageError naming the option
// (without its dashes) when it is none.
double numberOption(const std::string& text, std::string_view option,
                    const NumberConventions& conventions);

// The language of the horn library's texts for the messages now written.
horn::Language messageHornLanguage();

// Why the horn cannot be built, from a geometry made in messageHornLanguage, without the
// "nothing exported" that the horn library puts before it.
Message geometryRefusal(const horn::GeometryResult& geometry);

// The horn of the one design that --a, --b, --freq and the gain give, or the status why there
// is none, its reason written to err and ending in nothingDone ("nothing exported"). command is
// the option that asked for it, named when an input is a list or a range.
struct SizedHorn {
    int status = 0;
    std::optional<horn::HornGeometry> geometry;
};
SizedHorn sizedHorn(const Options& options, const NumberConventions& conventions,
                    horn::FlareLength length, double wall, std::string_view command,
                    MessageId nothingDone, BufferedSink& err);

// The horn of a design that computed all its results, from the inputs its outcome read, with a
// wall of 1 mm: its geometry, or why it gives none in the language given.
horn::GeometryResult designHornOf(const tables::DesignRow& row, horn::FlareLength length,
                                  horn::Language language);

// The horn --aperture A,B, --flare P, --a and --b give; throws UsageError for a text that is no
// number.
horn::HornShape givenHorn(const Options& options, const NumberConventions& conventions);

// Whether the inputs on the command line give more than one design: a list or a range.
bool givesManyDesigns(const Options& options, const NumberConventions& conventions);

} // namespace varnoke::cli

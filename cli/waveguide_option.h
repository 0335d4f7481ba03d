#pragma once

#include "cli/options.h"

#include "calc/conversions.h"

namespace varnoke::cli {

// Puts the inside sides of the guide --waveguide names in the place of --a and --b, written as
// the given conventions read them. Throws UsageError for an unknown name, naming the nearest
// known ones. (The options table refuses --waveguide beside --a, --b or --input.)
void applyWaveguide(Options& options, const NumberConventions& conventions);

} // namespace varnoke::cli

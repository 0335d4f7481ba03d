#pragma once

#include "cli/options.h"
#include "tables/io.h"

#include "calc/conversions.h"

namespace varnoke::cli {

using namespace tables;

// Computes every combination of the inputs given on the command line, each a number, a list or
// a range, the gain varying fastest, and writes them in the chosen format. Returns the exit
// status; throws UsageError for a range that cannot be read or a sweep that is too large.
int runSweep(const Options& options, const NumberConventions& conventions, BufferedSink& out,
             BufferedSink& err);

} // namespace varnoke::cli

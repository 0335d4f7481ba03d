#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_writer.h"

#include "calc/conversions.h"

namespace varnoke::cli {

// Computes every combination of the inputs given on the command line, each a number, a list or
// a range, the gain varying fastest, and writes them in the chosen format. Returns the exit
// status; throws UsageError for a range that cannot be read or a sweep that is too large.
// makeWriter makes the writer of the rows, for the sweep's layout.
int runSweep(const Options& options, const NumberConventions& conventions,
             const tables::DesignWriterMaker& makeWriter, BufferedSink& out, BufferedSink& err);

} // namespace varnoke::cli

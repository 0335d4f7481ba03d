#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_writer.h"

#include "calc/conversions.h"

namespace varnoke::cli {

// Computes the designs of a CSV, semicolon-separated or TSV file (--input), one output row per
// record, its other columns passed through. Returns the exit status; throws IoError for a file
// that cannot be read or a header that names no design.
// makeWriter makes the writer of the rows, for the batch's layout.
int runBatch(const Options& options, const NumberConventions& conventions, Environment& system,
             const tables::DesignWriterMaker& makeWriter, BufferedSink& out, BufferedSink& err);

} // namespace varnoke::cli

#pragma once

#include "cli/options.h"
#include "cli/program.h"
#include "tables/io.h"

#include "calc/conversions.h"

namespace varnoke::cli {

using namespace tables;

// Computes the designs of a CSV, semicolon-separated or TSV file (--input), one output row per
// record, its other columns passed through. Returns the exit status; throws IoError for a file
// that cannot be read or a header that names no design.
int runBatch(const Options& options, const NumberConventions& conventions, Environment& system,
             BufferedSink& out, BufferedSink& err);

} // namespace varnoke::cli

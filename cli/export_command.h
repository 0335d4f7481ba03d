#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include "calc/conversions.h"
#include "horn/horn_analysis.h"

namespace varnoke::cli {

// Writes one design's horn as --export names it (stl, svg or openems) to --output, a file or
// '-' for standard output. Returns the exit status: 0 when written, 2 when an input is not a
// number, 3 when the design stopped early or makes no horn (nothing is written then). Throws
// UsageError for a value an option cannot take and IoError when the file cannot be written.
int runExport(const Options& options, const NumberConventions& conventions, BufferedSink& out,
              BufferedSink& err);

// Writes the horn a job made (at its frequency) as --export names it, with the options of the
// export; the feed is 1.5 free-space wavelengths long, λ = c/f of the analysis.
int exportJobHorn(const Options& options, const NumberConventions& conventions,
                  const horn::HornShape& shape, double frequencyGHz, BufferedSink& out,
                  BufferedSink& err);

} // namespace varnoke::cli

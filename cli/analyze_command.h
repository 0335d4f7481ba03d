#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_writer.h"

#include "calc/conversions.h"

namespace varnoke::cli {

// Writes what one horn does at the frequencies --at gives (the design's own by default): the
// sized horn of --a, --b, --freq and the gain, or the horn --aperture, --flare, --a and --b
// give. One row per frequency, or with --pattern the two planes' patterns from 0° to 90°.
// Returns the exit status; throws UsageError for a number that cannot be read and for a horn or
// frequency the analysis refuses.
int runAnalyze(const Options& options, const NumberConventions& conventions, BufferedSink& out,
               BufferedSink& err);

// The writers of a sweep or batch with --analyze: the analysis of each design's horn in place of
// its results, a horn the analysis refuses reported on err with the design's place.
tables::DesignWriterMaker analysisWriters(const Options& options,
                                          const NumberConventions& conventions, BufferedSink& out,
                                          BufferedSink& err);

} // namespace varnoke::cli

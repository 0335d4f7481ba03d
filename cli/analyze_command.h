#pragma once

#include "cli/options.h"
#include "cli/program.h"
#include "tables/design_writer.h"
#include "tables/io.h"

#include "calc/conversions.h"

namespace varnoke::cli {

using namespace tables;

// Whether the options ask for the analysis of a horn (--analyze, --aperture and the options
// that go with them).
bool wantsAnalysis(const Options& options);

// Writes what a horn does at the frequencies --at gives (each design's own by default): the
// horns of the designs of a sweep or an --input batch with --analyze, or the horn --aperture,
// --flare, --a and --b give. One row per horn and frequency, or with --pattern the two planes'
// patterns from 0° to 90°. Returns the exit status; throws UsageError for options that do not
// go together and for a lone horn or frequency the analysis refuses.
int runAnalyze(const Options& options, const NumberConventions& conventions, Environment& system,
               BufferedSink& out, BufferedSink& err);

// The writer of a sweep or batch with --analyze: the analysis of each design's horn in place of
// its results, a horn the analysis refuses reported on err with the design's place.
std::unique_ptr<DesignWriter> makeAnalysisWriter(const Options& options,
                                                 const NumberConventions& conventions,
                                                 const OutputLayout& layout, BufferedSink& out,
                                                 BufferedSink& err);

} // namespace varnoke::cli

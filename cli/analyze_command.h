#pragma once

#include "cli/io.h"
#include "cli/options.h"

#include "calc/conversions.h"

namespace varnoke::cli {

// Whether the options ask for the analysis of a horn (--analyze, --aperture and the options
// that go with them).
bool wantsAnalysis(const Options& options);

// Writes what a horn does at the frequencies --at gives: the sized design's horn with --analyze,
// or the horn --aperture, --flare, --a and --b give. One row per frequency, or with --pattern
// the two planes' patterns from 0° to 90°. Returns the exit status; throws UsageError for
// options that do not go together and for a horn or frequency the analysis refuses.
int runAnalyze(const Options& options, const NumberConventions& conventions, BufferedSink& out,
               BufferedSink& err);

} // namespace varnoke::cli

#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_writer.h"
#include "tables/record_reader.h"

#include "calc/conversions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnoke::cli {

// Computes the designs of a CSV, semicolon-separated or TSV file (--input), one output row per
// record, its other columns passed through. Returns the exit status; throws IoError for a file
// that cannot be read or a header that names no design.
// makeWriter makes the writer of the rows, for the batch's layout.
// jobs, where given, may take the batch instead, from its header's names: it gives the status
// of the batch it ran, or nothing for a batch of designs.
using BatchJobs = std::function<std::optional<int>(
    const std::vector<std::string>& header, const std::string& name, tables::RecordReader& reader,
    const tables::OutputDescription& output)>;
int runBatch(const Options& options, const NumberConventions& conventions, Environment& system,
             const tables::DesignWriterMaker& makeWriter, BufferedSink& out, BufferedSink& err,
             const BatchJobs& jobs = {});

} // namespace varnoke::cli

#pragma once

// Horns sized for a job rather than by the window's rule: the exact gain (--exact), given
// beamwidths (--beamwidth) or a dish's feed (--dish), for every combination of the inputs on
// the command line or every row of a batch, each horn written with its analysis at the job's
// frequency (and a dish's figures); or with --export the one job's horn as a file.

#include "cli/options.h"
#include "cli/program.h"

#include "tables/design_writer.h"
#include "tables/job_inputs.h"
#include "tables/record_reader.h"

#include "calc/conversions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::cli {

using tables::JobKind;

// The job the command line's options ask for, if any.
std::optional<JobKind> jobOf(const Options& options);

// The job whose inputs a batch's header names: gain (or gain_db) with --exact, beamwidth_e and
// beamwidth_h, or f_over_d; nothing for a header of designs. Throws IoError for a header that
// names the inputs of two jobs.
std::optional<JobKind> batchJobOf(const Options& options, const std::vector<std::string>& header,
                                  const std::string& name);

// The job of the command line's inputs, lists and ranges: the rows in --format's format, or with
// --export the one horn's file. Returns the exit status: a lone job that cannot be sized is one
// line on err and status 1, nothing written; in a sweep it is left out, named on err, status 3.
int runJob(JobKind kind, const Options& options, const NumberConventions& conventions,
           BufferedSink& out, BufferedSink& err);

// The job of every record of a batch, its header read already (the names in header); the
// other columns are passed through.
int runJobBatch(JobKind kind, const Options& options, const NumberConventions& conventions,
                const std::vector<std::string>& header, tables::RecordReader& reader,
                const tables::OutputDescription& output, BufferedSink& out, BufferedSink& err);

} // namespace varnoke::cli

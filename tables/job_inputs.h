#pragma once

// A job's inputs as every edition that writes its rows reads them, and the row of the horn it
// sizes: varnoke-calc's --exact, --beamwidth and --dish and the page's 按用途设计, so that the
// two write the same bytes for the same texts.

#include "tables/analysis_rows.h"

#include "calc/conversions.h"
#include "horn/horn_jobs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::tables {

enum class JobKind { Exact, Beamwidths, Dish };

// An input of a job, in the order its rows show them, with the command line's option that
// gives it (the beamwidths both from --beamwidth E,H).
struct JobInput {
    Column column;
    std::string_view option;
};

// a, b, freq, then gain or gain_db; beamwidth_e, beamwidth_h, level; or f_over_d, taper.
std::vector<JobInput> jobInputs(JobKind kind, bool gainInDecibels);

// The text of an input a job may leave out, level or taper: half power, 10·log10(2) dB in the
// conventions' digits, or a taper of 10 dB.
std::string defaultJobText(std::string_view name, const NumberConventions& conventions);

// The taper that asks for the dish's best feed in place of a level.
inline constexpr std::string_view kBestTaper = "best";

// One job's inputs as numbers: the level and the taper as power ratios below the axis, no
// taper for the best feed.
struct JobValues {
    double a = 0.0;
    double b = 0.0;
    double freq = 0.0;
    double gain = 0.0;
    double e = 0.0;
    double h = 0.0;
    double level = 0.0;
    double fOverD = 0.0;
    std::optional<double> taper;
};

// Reads the texts of a job's inputs, in jobInputs' order; gives the index of the first that is
// no number, or nothing. Where the level is its default, half power, the power ratio is 1/2
// exactly, whatever the digits shown; a level or taper in dB is read exactly as typed.
std::optional<std::size_t> readJobValues(JobKind kind, const std::vector<std::string_view>& texts,
                                         bool gainInDecibels, bool defaultLevel,
                                         const NumberConventions& conventions, JobValues& values);

// The horn the job sizes, or why there is none.
horn::JobOutcome sizeJob(JobKind kind, const JobValues& values, horn::PhaseConstants phase);

// The rest of a job's row, its inputs' fields in horn already: A, B and P after them, and the
// analysis at the job's frequency (its text as given) with, for a dish of focal ratio fOverD,
// the dish's figures, in analysis.
void jobRowFields(const horn::HornShape& shape, std::string_view freqText, double freq,
                  std::optional<double> fOverD, std::vector<Field>& horn,
                  std::vector<Field>& analysis);

} // namespace varnoke::tables

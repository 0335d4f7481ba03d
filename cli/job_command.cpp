/*
 * Sizes horns for a job and writes each with its analysis. runJob walks the combinations of the
 * command line's values, runJobBatch the records of a reader; both bring the inputs into the order
 * of tables::jobInputs, read them with readJobValues, size them with sizeJob and pass the horn to
 * JobRows. JobReport collects the problems and the exit status, so that one bad design or row does
 * not stop the rest. Mistakes in the options or the header throw before the first row is written.
 */
#include "cli/job_command.h"

#include "cli/design_report.h"
#include "cli/export_command.h"
#include "cli/horn_inputs.h"
#include "cli/notes.h"

#include "tables/analysis_rows.h"
#include "tables/blanks.h"
#include "tables/design_writer.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include "horn/dish_feed.h"
#include "horn/horn_jobs.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace varnoke::cli {
namespace {

using tables::Column;
using tables::Field;
using tables::JobInput;
using tables::JobKind;
using tables::JobValues;
using tables::ValueList;

// "X,Y": two numbers of one option; a semicolon separates them under --locale, where a comma
// can be the decimal separator.
std::pair<std::string, std::string> pairOption(const std::string& text, std::string_view option,
                                               std::string_view form,
                                               const NumberConventions& conventions) {
    // Exactly one separator is accepted: none or a second one throws. The halves stay text,
    // because phaseOption reads them as single numbers while runJob parses the beamwidths as value
    // lists, so each of those may be a range.
    const bool commaIsDecimal = conventions.decimalSeparator == ",";
    const char separator = commaIsDecimal ? ';' : ',';
    const std::size_t split = text.find(separator);
    if (split == std::string::npos || text.find(separator, split + 1) != std::string::npos) {
        throw UsageError(
            tr("%1 must be %2, not '%3'",
               {option, std::string(form).replace(form.find(','), 1, 1, separator), text}));
    }
    return {text.substr(0, split), text.substr(split + 1)};
}

// A job sized at a frequency outside its guide's band: above the next mode's cut-off (one below
// TE10's the job refuses, as it does a side of zero or less).
void noteJobSlips(const JobValues& v, const std::vector<std::string_view>& texts, MessageId place,
                  std::int64_t number, const NumberConventions& conventions) {
    // texts must hold a, b and freq in its first three places, the order runJob builds. The gain's
    // value is passed on, but its text is left empty.
    noteDesignSlips({v.a, v.b, v.freq, v.gain}, {texts[0], texts[1], texts[2], {}}, place, number,
                    false, conventions);
}

// Why a job gives no horn, in the user's language.
Message refusalMessage(const horn::JobOutcome& outcome) {
    return hornText(horn::jobRefusalText(outcome, messageHornLanguage()));
}

// --phase S,T, or the optimum's s* and t*.
horn::PhaseConstants phaseOption(const Options& options, const NumberConventions& conventions) {
    // Both constants are single numbers, so --phase is never swept: one pair holds for the whole
    // run.
    if (!options.phase) {
        return horn::optimumPhaseConstants();
    }
    const auto [s, t] = pairOption(*options.phase, "--phase", "S,T", conventions);
    return {numberOption(s, "phase", conventions), numberOption(t, "phase", conventions)};
}

// The focal ratio of --dish beside another job or the analysis: one number.
std::optional<double> dishBeside(const Options& options, const NumberConventions& conventions) {
    // A --dish that is itself the job gives nothing here; its focal ratio then comes from the
    // values of each design or row.
    if (!options.dish || dishIsJob(options)) {
        return std::nullopt;
    }
    return numberOption(*options.dish, "dish", conventions);
}

// Where the rows of the jobs of one run go: each horn's inputs, A, B and P, then its analysis
// at the job's frequency and, for a dish, the dish's figures.
class JobRows {
public:
    JobRows(const tables::OutputDescription& output, BufferedSink& out)
        : m_writer(output, out) {}

    // Comes before the first write. runJob puts it off until a horn is sized, while runJobBatch
    // calls it before reading a record.
    void start() { m_writer.start(); }

    // horn: the inputs' fields, to which A, B and P are added.
    void write(std::vector<Field>& horn, const horn::HornShape& shape, std::string_view freqText,
               double freq, std::optional<double> fOverD) {
        // The call extends the caller's vector, so callers must clear and refill it for each row,
        // or the A, B and P of the last horn would stay in it.
        tables::jobRowFields(shape, freqText, freq, fOverD, horn, m_analysis);
        m_writer.write(horn, m_analysis);
    }

private:
    tables::AnalysisRowWriter m_writer;
    std::vector<Field> m_analysis;
};

// Keeps the worst status of a run's jobs and says what went wrong with each on err.
class JobReport {
public:
    explicit JobReport(BufferedSink& err)
        : m_err(err) {}

    // place: "design 3: ", "row 4: ", or empty for a lone job.
    void notANumber(const std::string& place, std::string_view input, std::string_view text) {
        // The max keeps the higher status, so a wrong entry does not hide a worse one met earlier.
        // Flushing a full buffer after each line keeps a long run of bad rows from piling up in
        // memory.
        m_status = std::max(m_status, kExitNotANumber);
        writeMessage(m_err,
                     tr("%1%2: %3",
                        {place, input, varnoke::notANumber("'" + std::string(text) + "'").text()}));
        m_err.flushIfFull();
    }

    void badRow(const std::string& place, const Message& problem) {
        // A record that cannot be read as a row counts the same as an entry that is no number.
        m_status = std::max(m_status, kExitNotANumber);
        writeMessage(m_err, tr("%1%2", {place, problem.text()}));
        m_err.flushIfFull();
    }

    // A job out of reach is worse than a wrong entry: nothing of it is written.
    void refused(const std::string& place, const horn::JobOutcome& outcome) {
        // Set without a max, which relies on kExitStopped being the worst status this class gives.
        m_status = kExitStopped;
        writeMessage(m_err, tr("%1%2", {place, refusalMessage(outcome).text()}));
        m_err.flushIfFull();
    }

    int status() const { return m_status; }

private:
    BufferedSink& m_err;
    int m_status = kExitComplete;
};

tables::OutputDescription outputOf(const Options& options, const NumberConventions& conventions) {
    return {.format = options.format,
            .delimiter = csvDelimiter(options, conventions),
            .byteOrderMark = options.bom,
            .decimalSeparator = conventions.decimalSeparator};
}

} // namespace

std::optional<JobKind> jobOf(const Options& options) {
    // The order decides when several options are given: --exact comes before --beamwidth, and a
    // dish is the job only when neither is there.
    if (options.exact) {
        return JobKind::Exact;
    }
    if (options.beamwidth) {
        return JobKind::Beamwidths;
    }
    if (options.dish && dishIsJob(options)) {
        return JobKind::Dish;
    }
    return std::nullopt;
}

std::optional<JobKind> batchJobOf(const Options& options, const std::vector<std::string>& header,
                                  const std::string& name) {
    const auto has = [&](std::string_view column) {
        return std::find(header.begin(), header.end(), column) != header.end();
    };
    // Either beamwidth column alone makes the batch a beamwidth job; runJobBatch then refuses the
    // header if a column the job needs is missing. Names must match exactly.
    const bool widths = has("beamwidth_e") || has("beamwidth_h");
    const bool dish = has("f_over_d");
    if (widths && dish) {
        throw IoError(tr("%1: the header names both beamwidth_e, beamwidth_h and f_over_d; a "
                         "batch is one job, beamwidths or a dish's feed",
                         {name}));
    }
    if (options.exact) {
        // --exact needs a gain, so a header with another job's inputs is refused rather than
        // having those columns passed through unread.
        if (widths || dish) {
            throw IoError(tr("%1: --exact sizes for a gain; the header names the inputs of "
                             "another job",
                             {name}));
        }
        return JobKind::Exact;
    }
    if (widths) {
        return JobKind::Beamwidths;
    }
    if (dish) {
        return JobKind::Dish;
    }
    return std::nullopt;
}

int runJob(JobKind kind, const Options& options, const NumberConventions& conventions,
           BufferedSink& out, BufferedSink& err) {
    const bool inDecibels = options.gainDb.has_value();
    const std::vector<JobInput> inputs = tables::jobInputs(kind, inDecibels);
    // given must line up with inputs, index by index, as both are read together below. The caller
    // must have checked that the options dereferenced here and in the switch are present.
    std::vector<std::string> given = {*options.a, *options.b, *options.freq};
    switch (kind) {
    case JobKind::Exact:
        given.push_back(inDecibels ? *options.gainDb : *options.gain);
        break;
    case JobKind::Beamwidths: {
        auto [e, h] = pairOption(*options.beamwidth, "--beamwidth", "E,H", conventions);
        given.push_back(std::move(e));
        given.push_back(std::move(h));
        // The default is text in the user's conventions, so it goes through the same parsing as a
        // typed value.
        given.push_back(options.level ? *options.level
                                      : tables::defaultJobText("level", conventions));
        break;
    }
    case JobKind::Dish:
        given.push_back(*options.dish);
        given.push_back(options.taper ? *options.taper
                                      : tables::defaultJobText("taper", conventions));
        break;
    }
    // Read before the sweep, so that a wrong --phase or --dish throws before anything is written.
    const horn::PhaseConstants phase = phaseOption(options, conventions);
    const std::optional<double> beside = dishBeside(options, conventions);

    std::vector<ValueList> axes;
    std::uint64_t total = 1;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        try {
            axes.push_back(ValueList::parse(given[i], conventions, kMostDesigns));
        } catch (const tables::RangeError& error) {
            throw UsageError(tr("%1: %2", {inputs[i].option, error.message().text()}));
        }
        // The cap at one above the limit keeps the product from growing without bound across the
        // inputs, and still shows that the limit was passed. Value counts of 3, 1, 2 and 1 make
        // the total 3, 3, 6 and 6.
        total = std::min(total * axes.back().count(), kMostDesigns + 1);
    }
    if (total > kMostDesigns) {
        throw UsageError(tr("the sweep has more than %1 designs; split it into smaller ones",
                            {std::to_string(kMostDesigns)}));
    }
    if (options.exportKind && total != 1) {
        throw UsageError(tr("--export writes one job's horn, not a list or a range"));
    }
    const bool single = total == 1;
    JobRows rows(outputOf(options, conventions), out);
    JobReport report(err);
    // index holds the place of each input in its list, and texts the value at that place; the two
    // are moved on together at the end of each pass.
    std::vector<std::uint64_t> index(inputs.size(), 0);
    std::vector<std::string> texts(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        texts[i] = axes[i].text(0);
    }
    std::vector<std::string_view> views(inputs.size());
    std::vector<Field> fields;
    bool started = false;
    for (std::uint64_t number = 1; number <= total; ++number) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // The views are taken anew in each pass, because the step at the end assigns new
            // strings to texts and would leave old views dangling.
            views[i] = texts[i];
        }
        const std::string place =
            single ? std::string() : tr("design %1: ", {std::to_string(number)}).text();
        JobValues values;
        if (const std::optional<std::size_t> bad = tables::readJobValues(
                kind, views, inDecibels, !options.level.has_value(), conventions, values)) {
            report.notANumber(place, inputs[*bad].option, views[*bad]);
        } else {
            const horn::JobOutcome outcome = tables::sizeJob(kind, values, phase);
            if (outcome.refusal != horn::JobRefusal::None) {
                // A lone job that is refused ends here with its reason and no place before it, and
                // no row has been started. In a sweep the design is reported and the next one
                // follows.
                if (single) {
                    writeMessage(err, refusalMessage(outcome));
                    return kExitUsage;
                }
                report.refused(place, outcome);
            } else {
                noteJobSlips(values, views, single ? "" : N_("design %1: "), number, conventions);
                if (options.exportKind) {
                    // Returning from inside the loop loses no design, since an export with a total
                    // other than 1 was refused above.
                    return exportJobHorn(options, conventions, outcome.horn, values.freq, out, err);
                }
                // Started with the first sized horn, so a sweep in which no design gives one
                // writes no rows at all.
                if (!started) {
                    rows.start();
                    started = true;
                }
                fields.clear();
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    fields.push_back({inputs[i].column, texts[i]});
                }
                // For a dish job the ratio may be swept, so it is taken from this design's values;
                // another job uses the fixed --dish ratio, if there is one.
                const std::optional<double> fOverD =
                    kind == JobKind::Dish ? std::optional(values.fOverD) : beside;
                rows.write(fields, outcome.horn, texts[2], values.freq, fOverD);
                out.flushIfFull();
            }
        }
        // The next combination: the last input fastest.
        for (std::size_t i = inputs.size(); i-- > 0;) {
            // Works like an odometer: an input at its last value goes back to 0 and the one before
            // it moves on. With two and three values in the last two places, (0,2) becomes (1,0).
            // After the last combination each index is 0 again, and the count in number ends the
            // loop.
            index[i] = index[i] + 1 == axes[i].count() ? 0 : index[i] + 1;
            texts[i] = axes[i].text(index[i]);
            if (index[i] != 0) {
                break;
            }
        }
    }
    return report.status();
}

int runJobBatch(JobKind kind, const Options& options, const NumberConventions& conventions,
                const std::vector<std::string>& header, tables::RecordReader& reader,
                const tables::OutputDescription& output, BufferedSink& out, BufferedSink& err) {
    // If a name stands twice in the header, the first column is the one read.
    const auto column = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(it - header.begin());
    };
    // A gain_db column decides the unit for the whole batch, even beside a gain column.
    const bool inDecibels = kind == JobKind::Exact && column("gain_db").has_value();
    const std::vector<JobInput> inputs = tables::jobInputs(kind, inDecibels);
    // Where each input stands, or the option's (or the default's) text for all rows.
    std::vector<std::optional<std::size_t>> where;
    std::vector<std::string> fixed(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string_view name = inputs[i].column.name;
        where.push_back(column(name));
        const bool optional = name == "level" || name == "taper";
        // For a name other than level this refers to the taper option, so it means something only
        // where optional is true; both uses below depend on that.
        const std::optional<std::string>& option = name == "level" ? options.level : options.taper;
        // A value from both the header and the option would be ambiguous, so the two are refused
        // together.
        if (where.back() && optional && option) {
            throw UsageError(tr("%1 cannot be combined with an --input whose header names the "
                                "column %2",
                                {inputs[i].option, name}));
        }
        if (!where.back()) {
            if (!optional) {
                throw IoError(
                    tr("the input's header has no column '%1', which the job needs", {name}));
            }
            fixed[i] = option ? *option : tables::defaultJobText(name, conventions);
        }
    }
    const horn::PhaseConstants phase = phaseOption(options, conventions);
    const std::optional<double> beside = dishBeside(options, conventions);
    // The columns that pass through: all but those the rows write after them.
    const auto isResult = [&](std::string_view name) {
        // These names are written anew by JobRows, so an input that already has them does not end
        // up with two columns of the same name.
        return name == "A" || name == "B" || name == "P" || name == tables::kAtColumn.name ||
               std::any_of(horn::kAnalysisColumns.begin(), horn::kAnalysisColumns.end(),
                           [&](const horn::AnalysisColumn& c) { return c.name == name; }) ||
               std::any_of(horn::kDishColumns.begin(), horn::kDishColumns.end(),
                           [&](const horn::DishColumn& c) { return c.name == name; });
    };
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (!isResult(header[k])) {
            kept.push_back(k);
        }
    }
    JobRows rows(output, out);
    // Comes after the checks of header and options, so their errors leave no partial output.
    // Unlike in runJob, it does not wait for a sized horn.
    rows.start();
    JobReport report(err);
    tables::Record record;
    std::vector<std::string_view> views(inputs.size());
    std::vector<Field> fields;
    while (reader.next(record)) {
        const std::string place = tr("row %1: ", {std::to_string(record.line)}).text();
        if (!record.problem.empty()) {
            report.badRow(place, *record.shownProblem);
            continue;
        }
        // The column numbers in where and kept come from the header, so a shorter record has to be
        // turned away before they index its fields.
        if (record.fields.size() != header.size()) {
            report.badRow(
                place, tr("has %1 fields where the header has %2",
                          {std::to_string(record.fields.size()), std::to_string(header.size())}));
            continue;
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // Blanks are trimmed for reading the inputs, while the columns passed through are
            // written as they stand in the record. The views hold until the record is read again.
            views[i] = where[i] ? tables::trimBlanks(record.fields[*where[i]])
                                : std::string_view(fixed[i]);
        }
        JobValues values;
        // The test of kind has to come first: level is the sixth input of a beamwidth job, after
        // a, b, freq and the two widths, while the other jobs have fewer inputs and no where[5].
        const bool defaultLevel = kind == JobKind::Beamwidths && !where[5] && !options.level;
        // The index returned serves both inputs and views, so the report can name the column and
        // quote its text.
        if (const std::optional<std::size_t> bad =
                tables::readJobValues(kind, views, inDecibels, defaultLevel, conventions, values)) {
            report.notANumber(place, inputs[*bad].column.name, views[*bad]);
            continue;
        }
        const horn::JobOutcome outcome = tables::sizeJob(kind, values, phase);
        if (outcome.refusal != horn::JobRefusal::None) {
            report.refused(place, outcome);
            continue;
        }
        noteJobSlips(values, views, N_("row %1: "), record.line, conventions);
        fields.clear();
        for (std::size_t k : kept) {
            fields.push_back({{header[k], ""}, record.fields[k]});
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // Inputs without a column follow the ones passed through, so each row shows the level
            // or taper it was sized with. A header with a, b, freq and both beamwidths gets level
            // next, then A, B and P.
            if (!where[i]) {
                fields.push_back({inputs[i].column, fixed[i]});
            }
        }
        const std::optional<double> fOverD =
            kind == JobKind::Dish ? std::optional(values.fOverD) : beside;
        rows.write(fields, outcome.horn, views[2], values.freq, fOverD);
        // Called between rows, so the buffer is handed on in whole records.
        out.flushIfFull();
    }
    // Rows that were reported are missing from the output, and the status is how the caller learns
    // of them.
    return report.status();
}

} // namespace varnoke::cli

/*
 * Reads a table of designs record by record and writes a row for each through a writer the caller
 * supplies. The header decides which columns pass through, where the inputs stand and whether the
 * gain is in decibels. A caller's jobs function may take over once the header names are known;
 * otherwise the layout is built, the writer is made from it, and the loop evaluates, writes and
 * reports one record at a time. A single row object is refilled for each record, with views into
 * the record and the loop's own strings.
 */
#include "cli/batch_command.h"
#include "i18n/messages.h"

#include "cli/design_report.h"
#include "cli/notes.h"
#include "tables/blanks.h"
#include "tables/design_evaluator.h"
#include "tables/design_writer.h"
#include "tables/record_reader.h"
#include "tables/text_decoding.h"
#include "tables/visible_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

// The names the program writes after the input columns; an input column of one of these names
// would be written twice, so it is computed again instead of copied.
bool isOutputColumn(std::string_view name, bool gainInDecibels) {
    constexpr std::array<std::string_view, 3> kOutcomeColumns = {"results_done", "stop", "message"};
    // With gain_db in the header a gain column counts as output too, so a file holding both is
    // computed from gain_db and its gain is not copied.
    return std::any_of(kResultColumns.begin(), kResultColumns.end(),
                       [&](const ResultColumn& column) { return column.name == name; }) ||
           std::find(kOutcomeColumns.begin(), kOutcomeColumns.end(), name) !=
               kOutcomeColumns.end() ||
           (gainInDecibels && name == kInputNames.back());
}

// A batch's header: what the output shows, and which fields of each record it takes.
struct BatchHeader {
    OutputLayout layout;
    std::size_t fieldCount = 0;
    // Leads from output position to record position: for the header freq,stop,a,b,gain it holds 0,
    // 2, 3, 4, as stop is computed again.
    std::vector<std::size_t> keptFields;
};

// A batch's header record and its columns' names, each given once.
struct HeaderNames {
    Record record;
    // Trimmed views of the record's fields, so they last no longer than the text those fields
    // view.
    std::vector<std::string_view> names;
};

HeaderNames readHeaderNames(RecordReader& reader, const std::string& name) {
    HeaderNames header;
    Record& record = header.record;
    if (!reader.next(record)) {
        throw IoError(tr("%1 is empty; it needs a header naming the columns a, b, freq and gain "
                         "(or gain_db)",
                         {name}));
    }
    if (!record.problem.empty()) {
        throw IoError(tr("%1: cannot read the header: %2", {name, record.shownProblem->text()}));
    }
    std::vector<std::string_view>& names = header.names;
    for (std::string_view field : record.fields) {
        const std::string_view columnName = trimBlanks(field);
        // Names are compared after trimming, so "a" and " a " clash, as do two blank ones.
        // Uniqueness lets findColumn take its first match as the one column meant.
        if (std::find(names.begin(), names.end(), columnName) != names.end()) {
            throw IoError(tr("%1: the header names the column '%2' twice; every column needs a "
                             "name of its own",
                             {name, columnName}));
        }
        names.push_back(columnName);
    }
    return header;
}

// The layout of a batch of designs: its header's columns, where the inputs stand, and how the
// gain is given.
BatchHeader readHeader(const HeaderNames& headerNames, const std::string& name) {
    const Record& record = headerNames.record;
    const std::vector<std::string_view>& names = headerNames.names;
    const auto findColumn = [&](std::string_view columnName) -> std::optional<std::size_t> {
        const auto it = std::find(names.begin(), names.end(), columnName);
        if (it == names.end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(it - names.begin());
    };
    BatchHeader header;
    header.fieldCount = record.fields.size();
    header.layout.batch = true;
    header.layout.gainInDecibels = findColumn(kGainDbName).has_value();
    std::string recomputed;
    for (std::size_t column = 0; column < names.size(); ++column) {
        if (isOutputColumn(names[column], header.layout.gainInDecibels)) {
            recomputed += (recomputed.empty() ? "" : ", ") + std::string(names[column]);
            continue;
        }
        header.keptFields.push_back(column);
        // The output keeps the name as the header wrote it, blanks included; the trimmed form
        // serves for matching.
        header.layout.columns.emplace_back(record.fields[column]);
    }
    if (!recomputed.empty()) {
        note(NoteKind::RecomputedColumns,
             tr("%1: the columns %2 are results; they are computed again, not copied",
                {name, recomputed}));
    }
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::string_view inputColumn =
            i == kInputCount - 1 && header.layout.gainInDecibels ? kGainDbName : kInputNames[i];
        const std::optional<std::size_t> found = findColumn(inputColumn);
        if (!found) {
            throw IoError(i == kInputCount - 1
                              ? tr("%1: the header has no column 'gain' (or 'gain_db'); it needs "
                                   "a, b, freq and gain, in any order",
                                   {name})
                              : tr("%1: the header has no column '%2'; it needs a, b, freq and "
                                   "gain, in any order",
                                   {name, kInputNames[i]}));
        }
        // Input positions count among the kept columns, not the record's: in freq,stop,a,b,gain
        // the column a is record field 2 but kept position 1. No input sought here may be a name
        // that isOutputColumn drops, or the search would end past the last kept column.
        header.layout.inputColumns[i] = static_cast<std::size_t>(
            std::find(header.keptFields.begin(), header.keptFields.end(), *found) -
            header.keptFields.begin());
    }
    return header;
}

} // namespace

int runBatch(const Options& options, const NumberConventions& conventions, Environment& system,
             const DesignWriterMaker& makeWriter, BufferedSink& out, BufferedSink& err,
             const BatchJobs& jobs) {
    const std::string& path = *options.input;
    std::unique_ptr<ByteSource> file;
    if (path != "-") {
        file = system.openFile(path);
    }
    const std::string name = path == "-" ? tr("standard input").text() : "'" + path + "'";
    DecodingSource decoded(file ? *file : system.standardInput(), options.encoding, name,
                           [](const Message& said) { note(NoteKind::GuessedEncoding, said); });
    RecordReader reader(decoded);
    const HeaderNames names = readHeaderNames(reader, name);
    // A byte-order mark is also written when the input had one or came in a legacy encoding;
    // decoded is asked after the header has been read through it.
    const OutputDescription output = {.format = options.format,
                                      .delimiter = csvDelimiter(options, conventions),
                                      .byteOrderMark =
                                          options.bom || decoded.hadByteOrderMarkOrLegacyEncoding(),
                                      .decimalSeparator = conventions.decimalSeparator};
    // Comes before readHeader, which throws when a design column is missing: a batch that jobs
    // takes need not have those columns.
    if (jobs) {
        const std::vector<std::string> columns(names.names.begin(), names.names.end());
        if (const std::optional<int> status = jobs(columns, name, reader, output)) {
            return *status;
        }
    }
    BatchHeader header = readHeader(names, name);
    // Set before makeWriter, since AnalysisWriter takes its output settings from the layout in its
    // constructor and then keeps a reference to that layout.
    header.layout.output = output;
    const std::unique_ptr<DesignWriter> writer = makeWriter(header.layout);
    writer->writeHeader();

    DesignEvaluator evaluator(conventions, header.layout.gainInDecibels, writer->writesResults());
    // Analyses refuse a horn of no side; only the window's numbers are noted for it.
    DesignReport report(err, conventions, commandOf(options) == Command::Designs);
    DesignOutcome outcome;
    Record record;
    std::vector<std::string_view> fields(header.keptFields.size());
    std::string problem;
    std::optional<Message> shownProblem;
    // One row for the whole batch, every part of it set again for each record: a fresh one
    // would be cleared with a string instruction that costs more than the rest of the loop.
    DesignRow row;
    row.outcome = &outcome;
    // The row views this vector, so the loop overwrites its elements and must not resize it.
    row.fields = fields;
    while (reader.next(record)) {
        row.number = record.line;
        // Cleared for each record; otherwise the problem of a bad row would stick to good ones
        // after it.
        row.problem = {};
        row.shownProblem = nullptr;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::size_t field = header.keptFields[k];
            // A short record gives empty text for its missing fields, so the row keeps its full
            // width.
            fields[k] = field < record.fields.size() ? record.fields[field] : std::string_view();
        }
        for (std::size_t i = 0; i < kInputCount; ++i) {
            row.inputs[i] = fields[header.layout.inputColumns[i]];
        }
        if (!record.problem.empty() || record.fields.size() != header.fieldCount) {
            const std::string count = std::to_string(record.fields.size());
            const std::string headerCount = std::to_string(header.fieldCount);
            constexpr MessageId kFieldCount = N_("has %1 fields where the header has %2");
            // The reader's own problem goes before the count. A record of 4 fields under a header
            // of 5 gives "has 4 fields where the header has 5", untranslated in problem and
            // translated in shownProblem.
            problem = !record.problem.empty() ? record.problem
                                              : untranslated(kFieldCount, {count, headerCount});
            shownProblem = !record.problem.empty() ? *record.shownProblem
                                                   : tr(kFieldCount, {count, headerCount});
            outcome.markBadRow();
            row.problem = problem;
            row.shownProblem = &*shownProblem;
        } else {
            evaluator.evaluate(row.inputs, outcome);
        }
        writer->write(row);
        out.flushIfFull();
        report.add(row, N_("row %1: "), header.layout.gainInDecibels);
    }
    // The writer's status counts only when the report is complete; this is how a horn refused by
    // AnalysisWriter reaches the exit status.
    return report.status() != kExitComplete ? report.status() : writer->status();
}

} // namespace varnoke::cli

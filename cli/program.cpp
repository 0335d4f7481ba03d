#include "cli/program.h"

#include "cli/blanks.h"
#include "cli/design_evaluator.h"
#include "cli/design_writer.h"
#include "cli/export_command.h"
#include "cli/options.h"
#include "cli/record_reader.h"
#include "cli/text_decoding.h"
#include "cli/value_list.h"
#include "cli/visible_text.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#ifndef VARNOKE_DISPLAY_VERSION
#define VARNOKE_DISPLAY_VERSION "1.00"
#endif

namespace varnoke::cli {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: varnoke-calc --a MM --b MM --freq GHZ (--gain G | --gain-db DB) [OPT]...
  or:  varnoke-calc --input FILE [OPT]...
Size an optimum-gain pyramidal horn antenna fed by a rectangular waveguide,
with the digits the Varnoke window shows.

Design inputs, each a number, a list V1,V2,... or a range START:STOP:STEP:
  --a MM         broad side a of the waveguide, in mm
  --b MM         narrow side b of the waveguide, in mm
  --freq GHZ     working frequency, in GHz
  --gain G       wanted gain as a power ratio (100, not 20 dB)
  --gain-db DB   wanted gain in decibels instead: the gain is the double
                 nearest to 10^(DB/10) for the decimal DB exactly as typed,
                 on every platform alike; the rest of the arithmetic is
                 unchanged
A range holds START, START+STEP, ... up to STOP, computed exactly from the
digits typed: 0.1:0.3:0.1 is 0.1, 0.2 and 0.3. Each number of a list or range
may take every form a single number takes (full-width digits too), and the
full-width ，；： separate as , ; : do. Every combination is computed,
the gain varying fastest, then freq, then b, then a; at most 10000000 designs.

Batches:
  --input FILE   read the designs from a CSV, semicolon-separated or TSV file,
                 '-' for standard input; its header names the columns a, b,
                 freq and gain (or gain_db) in any order, other columns are
                 passed through; one output row per input row. A name given
                 twice is refused; columns named like results (A, ..., message,
                 gain beside gain_db) are computed again, not copied, so the
                 program's own CSV read again gives the same output
  --encoding ENC auto (the default: UTF-8 with or without a byte-order mark,
                 UTF-16 with one, otherwise GB18030, saying so), utf-8, gb18030
                 or utf-16; bytes invalid in it stop the run, naming the row
                 and column

Output:
  --format FMT   text (the default), csv (with a header row) or json (one
                 object a line)
  --delimiter D  separate CSV fields by ',', ';' or 'tab' (the default: ';'
                 where numbers have a decimal comma, otherwise ',')
  --bom          start CSV with a UTF-8 byte-order mark, as it does anyway
                 when the input had one or was GB18030 or UTF-16
  --locale       read and write numbers as the window does in the locale
                 LC_ALL, LC_NUMERIC or LANG names: its decimal and group
                 separators, group sizes and digits, from the same CLDR data
                 (through ICU; the regional settings on Windows); list items
                 are then separated by ';' where the locale writes numbers
                 with a comma. Without it numbers have '.' as the decimal
                 point and no group separators, whatever the locale.

Horns to build and simulate (one design, no lists or ranges):
  --export KIND  write the horn instead of its numbers: stl (the walls as a
                 closed binary STL solid, in mm, for 3D printing), svg (the
                 four side walls' inner faces unfolded at 1:1 on A4 or A3 pages,
                 with dimensions and a 100 mm check bar; print at actual
                 size) or openems (a Python script for openEMS, run with
                 /usr/bin/python3, that simulates the horn and prints its
                 directivity, gain, S11 and beamwidths)
  --output PATH  the file to write, '-' for standard output
  --wall MM      wall thickness, 1 mm unless given, measured across the
                 axis: at every axial position the outer section is
                 (X+2t) x (Y+2t) around the inner X x Y, so the outer
                 aperture is (A+2t) x (B+2t) and the walls' volume is
                 P*(t*(a+A+b+B)+4t^2) plus the feed's
  --length WHICH the flare's axial length P: L (the default) or corrected
                 (L_corrected)
  --page SIZE    the SVG's pages: a4 (the default) or a3
The horn is the feed waveguide a x b, 1.5 wavelengths long and open at its
end, then the flare to A x B over P. Each file's header gives these lengths
and the slant radii that follow from P. A design that stopped early, or one
with A <= a, B <= b or P <= 0, exports nothing (status 3).

  -h, --help     show this help and exit
  --version      show the version and exit
  --             end the options

Results, in the order they are computed: A, B, RH, RE, L (mm), RH/RE and
L_corrected (mm), each the text the window writes (15 significant digits).

Exit status:
  0  every design computed all seven results
  1  usage error, unreadable input or an internal error; nothing computed,
     or what was computed before the error is written
  2  some entry is not a number or some row is broken; the other rows are
     written
  3  some design stopped early; the results it reached are written

Examples:
  varnoke-calc --a 22.86 --b 10.16 --freq 10 --gain 100
  varnoke-calc --a 22.86 --b 10.16 --freq 8:12:0.5 --gain-db 20 --format csv
  varnoke-calc --input designs.csv --format json
)";

// Keeps the worst status of the designs written, and says on standard error what went wrong
// with each design that did not compute all its results.
class Report {
public:
    explicit Report(BufferedSink& err)
        : m_err(err) {}

    // placeName is "row" or "design", or empty for a lone design.
    void add(const DesignRow& row, std::string_view placeName, bool gainInDecibels) {
        const DesignOutcome& outcome = *row.outcome;
        if (outcome.kind == DesignOutcome::Kind::Complete) {
            return;
        }
        const std::string where =
            placeName.empty() ? std::string()
                              : std::string(placeName) + " " + std::to_string(row.number) + ": ";
        switch (outcome.kind) {
        case DesignOutcome::Kind::Complete:
            return;
        case DesignOutcome::Kind::Stopped:
            m_stopped = true;
            line(where, "stopped after " + std::to_string(outcome.design.resultsDone) + " of " +
                            std::to_string(kHornResultCount) +
                            " results: " + std::string(outcomeCode(outcome)) + ": " +
                            std::string(outcomeMessage(row)));
            return;
        case DesignOutcome::Kind::NotANumber:
            m_wrongEntry = true;
            line(where, std::string(inputName(outcome.invalidInput, gainInDecibels)) + ": " +
                            shownQuoted(row.inputs[outcome.invalidInput]) + " is not a number");
            return;
        case DesignOutcome::Kind::BadRow:
            m_wrongEntry = true;
            line(where, std::string(row.problem));
            return;
        }
    }

    int status() const {
        return m_wrongEntry ? kExitNotANumber : (m_stopped ? kExitStopped : kExitComplete);
    }

private:
    void line(std::string_view where, const std::string& message) {
        writeMessage(m_err, std::string(where) + message);
        m_err.flushIfFull();
    }

    BufferedSink& m_err;
    bool m_wrongEntry = false;
    bool m_stopped = false;
};

// CSV for spreadsheets: ';' between fields where numbers have a decimal comma, as Excel expects
// in those locales, unless --delimiter says otherwise.
char csvDelimiter(const Options& options, const NumberConventions& conventions) {
    if (options.delimiter) {
        return *options.delimiter;
    }
    return conventions.decimalSeparator.find(',') != std::string::npos ? ';' : ',';
}

// --- Sweeps from the command line -------------------------------------------------------------

int runSweep(const Options& options, const NumberConventions& conventions, BufferedSink& out,
             BufferedSink& err) {
    const bool inDecibels = options.gainDb.has_value();
    const std::array<const std::optional<std::string>*, kInputCount> given = {
        &options.a, &options.b, &options.freq, inDecibels ? &options.gainDb : &options.gain};
    std::vector<ValueList> axes;
    std::uint64_t total = 1;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::string optionName =
            "--" + std::string(i == kInputCount - 1 && inDecibels ? "gain-db" : kInputNames[i]);
        try {
            axes.push_back(ValueList::parse(**given[i], conventions, kMostDesigns));
        } catch (const RangeError& error) {
            throw UsageError(optionName + ": " + error.what());
        }
        total = std::min(total * axes.back().count(), kMostDesigns + 1);
    }
    if (total > kMostDesigns) {
        throw UsageError("the sweep has more than " + std::to_string(kMostDesigns) +
                         " designs; split it into smaller ones");
    }

    OutputLayout layout;
    layout.gainInDecibels = inDecibels;
    layout.single = total == 1;
    layout.decimalSeparator = conventions.decimalSeparator;
    layout.delimiter = csvDelimiter(options, conventions);
    if (options.format == OutputFormat::Csv && options.bom) {
        out.append(kUtf8ByteOrderMark);
    }
    const auto writer = makeDesignWriter(options.format, layout, out);
    writer->writeHeader();
    DesignEvaluator evaluator(conventions, inDecibels);
    Report report(err);
    DesignOutcome outcome;
    std::array<std::uint64_t, kInputCount> index{};
    std::array<std::string, kInputCount> texts;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        texts[i] = axes[i].text(0);
    }
    // One row for the whole sweep, as for batches.
    DesignRow row;
    row.outcome = &outcome;
    for (std::uint64_t number = 1; number <= total; ++number) {
        row.number = static_cast<std::int64_t>(number);
        row.inputs = {texts[0], texts[1], texts[2], texts[3]};
        evaluator.evaluate(row.inputs, outcome);
        writer->write(row);
        out.flushIfFull();
        report.add(row, layout.single ? "" : "design", inDecibels);
        // The next combination: the gain fastest, a slowest.
        for (std::size_t i = kInputCount; i-- > 0;) {
            index[i] = index[i] + 1 == axes[i].count() ? 0 : index[i] + 1;
            texts[i] = axes[i].text(index[i]);
            if (index[i] != 0) {
                break;
            }
        }
    }
    return report.status();
}

// --- Batches from a file ----------------------------------------------------------------------

// The names the program writes after the input columns; an input column of one of these names
// would be written twice, so it is computed again instead of copied.
bool isOutputColumn(std::string_view name, bool gainInDecibels) {
    constexpr std::array<std::string_view, 3> kOutcomeColumns = {"results_done", "stop", "message"};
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
    std::vector<std::size_t> keptFields;
};

// The layout of a batch: its header's columns, where the inputs stand, and how the gain is given.
BatchHeader readHeader(RecordReader& reader, const std::string& name, BufferedSink& err) {
    Record record;
    if (!reader.next(record)) {
        throw IoError(name + " is empty; it needs a header naming the columns a, b, freq " +
                      "and gain (or gain_db)");
    }
    if (!record.problem.empty()) {
        throw IoError(name + ": cannot read the header: " + record.problem);
    }
    std::vector<std::string_view> names;
    for (std::string_view field : record.fields) {
        const std::string_view columnName = trimBlanks(field);
        if (std::find(names.begin(), names.end(), columnName) != names.end()) {
            throw IoError(name + ": the header names the column '" + std::string(columnName) +
                          "' twice; every column needs a name of its own");
        }
        names.push_back(columnName);
    }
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
        header.layout.columns.emplace_back(record.fields[column]);
    }
    if (!recomputed.empty()) {
        writeMessage(err, name + ": the columns " + recomputed +
                              " are results; they are computed again, not copied");
    }
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::string_view inputColumn =
            i == kInputCount - 1 && header.layout.gainInDecibels ? kGainDbName : kInputNames[i];
        const std::optional<std::size_t> found = findColumn(inputColumn);
        if (!found) {
            throw IoError(name + ": the header has no column '" + std::string(kInputNames[i]) +
                          "'" + (i == kInputCount - 1 ? " (or 'gain_db')" : "") +
                          "; it needs a, b, freq and gain, in any order");
        }
        header.layout.inputColumns[i] = static_cast<std::size_t>(
            std::find(header.keptFields.begin(), header.keptFields.end(), *found) -
            header.keptFields.begin());
    }
    return header;
}

int runBatch(const Options& options, const NumberConventions& conventions, Environment& system,
             BufferedSink& out, BufferedSink& err) {
    const std::string& path = *options.input;
    std::unique_ptr<ByteSource> file;
    if (path != "-") {
        file = system.openFile(path);
    }
    const std::string name = path == "-" ? "standard input" : "'" + path + "'";
    DecodingSource decoded(file ? *file : system.standardInput(), options.encoding, name,
                           [&](const std::string& note) { writeMessage(err, note); });
    RecordReader reader(decoded);
    BatchHeader header = readHeader(reader, name, err);
    header.layout.decimalSeparator = conventions.decimalSeparator;
    header.layout.delimiter = csvDelimiter(options, conventions);
    if (options.format == OutputFormat::Csv &&
        (options.bom || decoded.hadByteOrderMarkOrLegacyEncoding())) {
        out.append(kUtf8ByteOrderMark);
    }
    const auto writer = makeDesignWriter(options.format, header.layout, out);
    writer->writeHeader();

    DesignEvaluator evaluator(conventions, header.layout.gainInDecibels);
    Report report(err);
    DesignOutcome outcome;
    Record record;
    std::vector<std::string_view> fields(header.keptFields.size());
    std::string problem;
    // One row for the whole batch, every part of it set again for each record: a fresh one
    // would be cleared with a string instruction that costs more than the rest of the loop.
    DesignRow row;
    row.outcome = &outcome;
    row.fields = fields;
    while (reader.next(record)) {
        row.number = record.line;
        row.problem = {};
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::size_t field = header.keptFields[k];
            fields[k] = field < record.fields.size() ? record.fields[field] : std::string_view();
        }
        for (std::size_t i = 0; i < kInputCount; ++i) {
            row.inputs[i] = fields[header.layout.inputColumns[i]];
        }
        if (!record.problem.empty() || record.fields.size() != header.fieldCount) {
            problem = !record.problem.empty()
                          ? record.problem
                          : "has " + std::to_string(record.fields.size()) +
                                " fields where the header has " + std::to_string(header.fieldCount);
            outcome.markBadRow();
            row.problem = problem;
        } else {
            evaluator.evaluate(row.inputs, outcome);
        }
        writer->write(row);
        out.flushIfFull();
        report.add(row, "row", header.layout.gainInDecibels);
    }
    return report.status();
}

int run(const std::vector<std::string>& arguments, Environment& system, BufferedSink& out,
        BufferedSink& err) {
    const Options options = parseOptions(arguments);
    if (options.help) {
        out.append(kHelp);
        return kExitComplete;
    }
    if (options.version) {
        out.append(kProgramName);
        out.append(" " VARNOKE_DISPLAY_VERSION "\n");
        return kExitComplete;
    }
    checkOptions(options);
    const NumberConventions conventions =
        options.locale ? system.systemConventions() : scriptConventions();
    if (options.exportKind || options.output || options.wall || options.length || options.page) {
        return runExport(options, conventions, out, err);
    }
    return options.input ? runBatch(options, conventions, system, out, err)
                         : runSweep(options, conventions, out, err);
}

} // namespace

NumberConventions scriptConventions() {
    NumberConventions conventions;
    conventions.decimalSeparator = ".";
    conventions.groupSeparator = "";
    return conventions;
}

int runProgram(const std::vector<std::string>& arguments, Environment& system) {
    BufferedSink out(system.standardOutput());
    BufferedSink err(system.standardError());
    int status = kExitUsage;
    const auto fail = [&](std::string_view message, std::string_view hint = {}) {
        writeMessage(err, message);
        err.append(hint);
    };
    try {
        status = run(arguments, system, out, err);
        out.flush();
    } catch (const UsageError& error) {
        fail(error.what(), "Try 'varnoke-calc --help' for more information.\n");
        status = kExitUsage;
    } catch (const IoError& error) {
        fail(error.what());
        status = kExitUsage;
    } catch (const LocaleError& error) {
        fail(error.what());
        status = kExitUsage;
    } catch (const std::bad_alloc&) {
        fail("out of memory");
        status = kExitUsage;
    } catch (const std::exception& error) {
        // The last resort: whatever went wrong is one line and a documented status, not abort().
        fail(std::string("internal error: ") + error.what());
        status = kExitUsage;
    } catch (...) {
        fail("internal error");
        status = kExitUsage;
    }
    try {
        out.flush();
    } catch (const IoError& error) {
        fail(error.what());
        status = kExitUsage;
    }
    try {
        err.flush();
    } catch (const IoError&) {
        // Nowhere left to say it; the status tells.
        status = kExitUsage;
    }
    return status;
}

} // namespace varnoke::cli

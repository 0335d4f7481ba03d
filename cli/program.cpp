/*
 * Turns the argument list into an exit status. runProgram sets the message language, buffers both
 * output streams and calls run; what run throws becomes a message on standard error and the usage
 * status. run parses the options, answers help and version at once, settles the number
 * conventions, checks the options and then hands over to the command they ask for. Batches, sweeps
 * and analyses of many designs share one path and differ in the writer passed to it.
 */
#include "cli/program.h"
#include "i18n/messages.h"

#include "cli/analyze_command.h"
#include "cli/batch_command.h"
#include "cli/export_command.h"
#include "cli/horn_inputs.h"
#include "cli/job_command.h"
#include "cli/notes.h"
#include "cli/options.h"
#include "cli/sweep_command.h"
#include "cli/waveguide_option.h"
#include "tables/system_locale.h"
#include "tables/visible_text.h"

#include <new>

#ifndef VARNOKE_DISPLAY_VERSION
// Has to be a string literal: run joins it to its neighbours by literal concatenation, which gives
// " 1.00\n" by default.
#define VARNOKE_DISPLAY_VERSION "1.00"
#endif

namespace varnoke::cli {

using namespace tables;
namespace {

// The help, kept as a text file of its own.
constexpr std::string_view kHelp =
#include "help_text.inc"
    ;

int run(const std::vector<std::string>& arguments, Environment& system, BufferedSink& out,
        BufferedSink& err) {
    Options options = parseOptions(arguments);
    // An export may leave format at its default, Text, so exportKind is tested too; help and
    // version are text whatever the format.
    if (options.help || options.version ||
        (!options.exportKind && options.format == OutputFormat::Text)) {
        system.standardOutputIsText();
    }
    // Named so that it lasts until run returns; an unnamed temporary would end with this
    // statement.
    const NoteScope notes(err, options.quiet);
    if (options.help) {
        out.append(tr(kHelp).text());
        return kExitComplete;
    }
    if (options.version) {
        out.append(kProgramName);
        out.append(" " VARNOKE_DISPLAY_VERSION "\n");
        return kExitComplete;
    }
    // The locale's conventions are read first: where they cannot be, nothing else matters.
    const NumberConventions conventions =
        options.locale ? system.systemConventions() : scriptConventions();
    // Comes after help and version, so that --help is answered even beside options that do not go
    // together, and before applyWaveguide, so that the options are checked as they were given.
    checkOptions(options);
    noteDecimalCommas(options, conventions);
    if (options.waveguide) {
        applyWaveguide(options, conventions);
    }
    // A batch whose header names a job's inputs sizes that job's horns.
    const BatchJobs jobs = [&](const std::vector<std::string>& header, const std::string& name,
                               RecordReader& reader,
                               const OutputDescription& output) -> std::optional<int> {
        // An empty result, unlike a status, says that this batch is not a job's.
        const std::optional<JobKind> kind = batchJobOf(options, header, name);
        if (!kind) {
            return std::nullopt;
        }
        return runJobBatch(*kind, options, conventions, header, reader, output, out, err);
    };
    const auto designs = [&](const DesignWriterMaker& makeWriter) {
        return options.input ? runBatch(options, conventions, system, makeWriter, out, err, jobs)
                             : runSweep(options, conventions, makeWriter, out, err);
    };
    switch (commandOf(options)) {
    case Command::Job:
        if (options.input) {
            return designs(
                [&](const OutputLayout& layout) { return makeDesignWriter(layout, out); });
        }
        // The dereference relies on commandOf answering Job only where jobOf finds a kind.
        return runJob(*jobOf(options), options, conventions, out, err);
    case Command::Export:
        return runExport(options, conventions, out, err);
    case Command::Analysis:
        if (options.input || givesManyDesigns(options, conventions)) {
            return designs(analysisWriters(options, conventions, out, err));
        }
        return runAnalyze(options, conventions, out, err);
    case Command::GivenHorn:
        return runAnalyze(options, conventions, out, err);
    case Command::Designs:
        break;
    }
    return designs([&](const OutputLayout& layout) { return makeDesignWriter(layout, out); });
}

} // namespace

NumberConventions scriptConventions() {
    NumberConventions conventions;
    conventions.decimalSeparator = ".";
    conventions.groupSeparator = "";
    return conventions;
}

int runProgram(const std::vector<std::string>& arguments, Environment& system) {
    // Declared first, so that it outlives both sinks and the messages written by the handlers
    // below are still in the user's language.
    const MessageLanguageScope language(system.messageLanguage());
    BufferedSink out(system.standardOutput());
    BufferedSink err(system.standardError());
    int status = kExitUsage;
    const auto fail = [&](const Message& message) {
        writeMessage(err, message);
    };
    try {
        status = run(arguments, system, out, err);
        // Flushed inside the try, so that a failed write is reported and replaces the status run
        // has already returned, which may be 0.
        out.flush();
    } catch (const UsageError& error) {
        fail(error.message());
        err.append(tr("Try 'varnoke-calc --help' for more information.\n").text());
        status = kExitUsage;
    } catch (const Refusal& error) {
        fail(error.message());
        status = kExitUsage;
    } catch (const IoError& error) {
        fail(error.message());
        status = kExitUsage;
    } catch (const LocaleError& error) {
        fail(error.message());
        status = kExitUsage;
    } catch (const std::bad_alloc&) {
        // Handlers are tried in order, so this one has to stand before std::exception, which
        // matches bad_alloc too.
        fail(tr("out of memory"));
        status = kExitUsage;
    } catch (const std::exception& error) {
        // The last resort: whatever went wrong is one line and a documented status, not abort().
        fail(tr("internal error: %1", {error.what()}));
        status = kExitUsage;
    } catch (...) {
        fail(tr("internal error"));
        status = kExitUsage;
    }
    // When run throws, the flush above is skipped; this one sends the output buffered before the
    // failure.
    try {
        out.flush();
    } catch (const IoError& error) {
        fail(error.message());
        status = kExitUsage;
    }
    // Standard error goes last, since the flush before it may add a message.
    try {
        err.flush();
    } catch (const IoError&) {
        // Nowhere left to say it; the status tells.
        status = kExitUsage;
    }
    return status;
}

} // namespace varnoke::cli

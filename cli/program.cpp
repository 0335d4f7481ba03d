#include "cli/program.h"
#include "i18n/messages.h"

#include "cli/analyze_command.h"
#include "cli/batch_command.h"
#include "cli/export_command.h"
#include "cli/options.h"
#include "cli/sweep_command.h"
#include "cli/waveguide_option.h"
#include "tables/system_locale.h"
#include "tables/visible_text.h"

#include <new>

#ifndef VARNOKE_DISPLAY_VERSION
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
    if (options.help) {
        out.append(tr(kHelp).text());
        return kExitComplete;
    }
    if (options.version) {
        out.append(kProgramName);
        out.append(" " VARNOKE_DISPLAY_VERSION "\n");
        return kExitComplete;
    }
    if (options.waveguide) {
        applyWaveguide(options, options.locale ? system.systemConventions() : scriptConventions());
    }
    const NumberConventions conventions =
        options.locale ? system.systemConventions() : scriptConventions();
    if (wantsAnalysis(options)) {
        return runAnalyze(options, conventions, system, out, err);
    }
    checkOptions(options);
    if (options.exportKind || options.output || options.wall || options.length || options.page ||
        options.lang || options.tabs) {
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
    const MessageLanguageScope language(system.messageLanguage());
    BufferedSink out(system.standardOutput());
    BufferedSink err(system.standardError());
    int status = kExitUsage;
    const auto fail = [&](const Message& message) {
        writeMessage(err, message);
    };
    try {
        status = run(arguments, system, out, err);
        out.flush();
    } catch (const UsageError& error) {
        fail(error.message());
        err.append(tr("Try 'varnoke-calc --help' for more information.\n").text());
        status = kExitUsage;
    } catch (const IoError& error) {
        fail(error.message());
        status = kExitUsage;
    } catch (const LocaleError& error) {
        fail(error.message());
        status = kExitUsage;
    } catch (const std::bad_alloc&) {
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
    try {
        out.flush();
    } catch (const IoError& error) {
        fail(error.message());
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
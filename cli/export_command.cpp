#include "cli/export_command.h"

#include "cli/program.h"
#include "horn/export.h"
#include "i18n/message_language.h"
#include "tables/design_evaluator.h"
#include "tables/utf8_file.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varnoke::cli {

using namespace tables;
namespace {

using horn::ExportKind;
using horn::FlareLength;
using horn::Language;
using horn::PageSize;

ExportKind exportKindNamed(const std::string& name) {
    if (const std::optional<ExportKind> kind = horn::exportKindNamed(name)) {
        return *kind;
    }
    throw UsageError(tr("--export must be stl, svg or openems, not '%1'", {name}));
}

// A length in mm that an option gives: the default where it is not given, else its text read
// in the user's numbers, refused with the message (its %1 the text) unless the rule takes it.
double millimetres(const std::optional<std::string>& text, const NumberConventions& conventions,
                   double absent, bool (*accepted)(double), MessageId refusal) {
    if (!text) {
        return absent;
    }
    const std::optional<double> value = readNumericText(*text, conventions);
    if (!value || !accepted(*value)) {
        throw UsageError(tr(refusal, {*text}));
    }
    return *value;
}

PageSize pageNamed(const std::optional<std::string>& name) {
    if (const std::optional<PageSize> page = horn::pageNamed(name.value_or("a4"))) {
        return *page;
    }
    throw UsageError(tr("--page must be a4 or a3, not '%1'", {*name}));
}

// The template's language: --lang, or the user's message language as the window has it.
Language languageNamed(const std::optional<std::string>& name) {
    if (!name) {
        return horn::languageNamed(messageLanguage()).value_or(Language::English);
    }
    if (const std::optional<Language> language = horn::languageNamed(*name)) {
        return *language;
    }
    throw UsageError(tr("--lang must be zh or en, not '%1'", {*name}));
}

void checkExportOptions(const Options& options) {
    if (!options.exportKind) {
        for (const auto& [name, given] : {std::pair{"--output", options.output.has_value()},
                                          std::pair{"--wall", options.wall.has_value()},
                                          std::pair{"--length", options.length.has_value()},
                                          std::pair{"--page", options.page.has_value()},
                                          std::pair{"--lang", options.lang.has_value()},
                                          std::pair{"--tabs", options.tabs.has_value()}}) {
            if (given) {
                throw UsageError(tr("%1 goes with --export", {name}));
            }
        }
        return;
    }
    if (options.input) {
        throw UsageError(
            tr("--export writes one design; give --a, --b, --freq and the gain, not --input"));
    }
    if (!options.output) {
        throw UsageError(tr("--export needs --output PATH (or '-' for standard output)"));
    }
}

// The text of an input that must be a single value, not a list or a range; command is the
// option that takes one design (--export, --analyze).
std::string singleValue(const std::string& text, const char* option, std::string_view command,
                        const NumberConventions& conventions) {
    try {
        const ValueList values = ValueList::parse(text, conventions, 2);
        if (values.count() == 1) {
            return values.text(0);
        }
    } catch (const RangeError&) {
    }
    throw UsageError(tr("%1: %2 takes one design, not a list or a range", {option, command}));
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = openUtf8File(path, "wb");
    if (file == nullptr) {
        throw IoError(tr("cannot write '%1': %2", {path, std::strerror(errno)}));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may show only when the buffer is flushed at close.
    if (std::fclose(file) != 0 || !written) {
        throw IoError(tr("cannot write '%1': %2", {path, std::strerror(errno)}));
    }
}

} // namespace

FlareLength flareLengthOption(const std::optional<std::string>& name) {
    if (const std::optional<FlareLength> length = horn::flareLengthNamed(name.value_or("L"))) {
        return *length;
    }
    throw UsageError(tr("--length must be L or corrected, not '%1'", {*name}));
}

HornInputs designInputs(const std::array<std::string_view, kInputCount>& texts, bool inDecibels,
                        const NumberConventions& conventions) {
    std::array<double, kInputCount> values{};
    for (std::size_t i = 0; i < kInputCount; ++i) {
        values[i] = inDecibels && i == kInputCount - 1 ? gainFromDecibels(texts[i], conventions)
                                                       : *readNumericText(texts[i], conventions);
    }
    return hornInputs(values);
}

Language messageHornLanguage() {
    return horn::languageNamed(activeMessageLanguage()).value_or(Language::English);
}

Message geometryRefusal(const horn::GeometryResult& geometry) {
    return hornText(geometry.refusalReason);
}

SizedHorn sizedHorn(const Options& options, const NumberConventions& conventions,
                    horn::FlareLength length, double wall, std::string_view command,
                    MessageId nothingDone, BufferedSink& err) {
    const bool inDecibels = options.gainDb.has_value();
    const std::array<std::string, kInputCount> texts = {
        singleValue(*options.a, "--a", command, conventions),
        singleValue(*options.b, "--b", command, conventions),
        singleValue(*options.freq, "--freq", command, conventions),
        singleValue(inDecibels ? *options.gainDb : *options.gain,
                    inDecibels ? "--gain-db" : "--gain", command, conventions)};

    DesignEvaluator evaluator(conventions, inDecibels);
    DesignOutcome outcome;
    evaluator.evaluate({texts[0], texts[1], texts[2], texts[3]}, outcome);
    if (outcome.kind == DesignOutcome::Kind::NotANumber) {
        const std::string option = outcome.invalidInput == kInputCount - 1 && inDecibels
                                       ? "--gain-db"
                                       : "--" + std::string(kInputNames[outcome.invalidInput]);
        writeMessage(err, tr("%1: %2; %3",
                             {option, notANumber("'" + texts[outcome.invalidInput] + "'").text(),
                              tr(nothingDone).text()}));
        return {kExitNotANumber, std::nullopt};
    }
    const horn::GeometryResult geometry = horn::hornGeometry(
        designInputs({texts[0], texts[1], texts[2], texts[3]}, inDecibels, conventions),
        outcome.design, length, wall, messageHornLanguage());
    if (!geometry.geometry) {
        writeMessage(err, tr("%1: %2", {tr(nothingDone).text(), geometryRefusal(geometry).text()}));
        return {kExitStopped, std::nullopt};
    }
    return {kExitComplete, geometry.geometry};
}

int runExport(const Options& options, const NumberConventions& conventions, BufferedSink& out,
              BufferedSink& err) {
    checkExportOptions(options);
    const ExportKind kind = exportKindNamed(*options.exportKind);
    const FlareLength length = flareLengthOption(options.length);
    const PageSize page = pageNamed(options.page);
    for (const auto& [name, given] : {std::pair{"--page", options.page.has_value()},
                                      std::pair{"--lang", options.lang.has_value()},
                                      std::pair{"--tabs", options.tabs.has_value()}}) {
        if (given && kind != ExportKind::Svg) {
            throw UsageError(tr("%1 goes with --export svg", {name}));
        }
    }
    const Language language = languageNamed(options.lang);
    const double tabs = millimetres(options.tabs, conventions, 0.0, horn::isTabWidth,
                                    N_("--tabs must be a width in mm, 0 or more, not '%1'"));
    const double wall = millimetres(options.wall, conventions, 1.0, horn::isWallThickness,
                                    N_("--wall must be a positive thickness in mm, not '%1'"));
    const SizedHorn sized =
        sizedHorn(options, conventions, length, wall, "--export", N_("nothing exported"), err);
    if (!sized.geometry) {
        return sized.status;
    }
    const horn::ExportResult exported =
        horn::exportHorn(kind, *sized.geometry, {.page = page, .language = language, .tabs = tabs},
                         messageHornLanguage());
    if (exported.refusal != horn::Refusal::None) {
        writeMessage(err, tr("%1: %2", {tr("nothing exported").text(),
                                        hornText(exported.refusalReason).text()}));
        return kExitUsage;
    }
    if (*options.output == "-") {
        out.append(exported.bytes);
    } else {
        writeFile(*options.output, exported.bytes);
    }
    return kExitComplete;
}

} // namespace varnoke::cli

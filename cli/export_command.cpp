/*
 * Exports one horn as a model, drawing or simulation file, to a path or to standard output.
 * runExport sizes the horn from the options, while exportJobHorn takes a shape already made; both
 * read the export's options first and end in writeExport. Option values that cannot be used are
 * thrown as UsageError, but a horn that the exporter refuses is reported on err and returned as a
 * status.
 */
#include "cli/export_command.h"

#include "cli/horn_inputs.h"

#include "i18n/message_language.h"
#include "i18n/system_reason.h"
#include "tables/utf8_file.h"

#include "horn/export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varnoke::cli {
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
    // The default is returned as it is, without going through the accepted rule.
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
    // A missing name is looked up as "a4", so the message below can use *name only because that
    // lookup succeeds.
    if (const std::optional<PageSize> page = horn::pageNamed(name.value_or("a4"))) {
        return *page;
    }
    throw UsageError(tr("--page must be a4 or a3, not '%1'", {*name}));
}

// The template's language: --lang, or the user's message language as the window has it.
Language languageNamed(const std::optional<std::string>& name) {
    if (!name) {
        // A message language that the template does not have falls back to English.
        return horn::languageNamed(messageLanguage()).value_or(Language::English);
    }
    if (const std::optional<Language> language = horn::languageNamed(*name)) {
        return *language;
    }
    throw UsageError(tr("--lang must be zh or en, not '%1'", {*name}));
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from turning line feeds into CR LF, which would change the
    // exported bytes.
    std::FILE* file = tables::openUtf8File(path, "wb");
    if (file == nullptr) {
        throw IoError(tr("cannot write '%1': %2", {path, systemReason(errno)}));
    }
    // The result is kept rather than acted on at once, so that the file is closed even after a
    // short write. The test below calls fclose first for the same reason: with the operands
    // swapped, a failed write would skip it.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may show only when the buffer is flushed at close.
    if (std::fclose(file) != 0 || !written) {
        throw IoError(tr("cannot write '%1': %2", {path, systemReason(errno)}));
    }
}

} // namespace

namespace {

// The export's options, read before any horn is made.
struct ExportChoices {
    ExportKind kind;
    horn::TemplateOptions file;
    // In mm, and kept apart from the file options because it goes into the horn's geometry, before
    // the exporter is called.
    double wall = 1.0;
};

ExportChoices exportChoices(const Options& options, const NumberConventions& conventions) {
    // Both callers must have exportKind set, as it is used here without a check; the same holds
    // for output in writeExport.
    ExportChoices choices{exportKindNamed(*options.exportKind), {}, 1.0};
    const PageSize page = pageNamed(options.page);
    const Language language = languageNamed(options.lang);
    const double tabs = millimetres(options.tabs, conventions, 0.0, horn::isTabWidth,
                                    N_("--tabs must be a width in mm, 0 or more, not '%1'"));
    choices.wall = millimetres(options.wall, conventions, 1.0, horn::isWallThickness,
                               N_("--wall must be a positive thickness in mm, not '%1'"));
    choices.file = {.page = page, .language = language, .tabs = tabs};
    return choices;
}

int writeExport(const Options& options, const ExportChoices& choices,
                const horn::HornGeometry& geometry, BufferedSink& out, BufferedSink& err) {
    // The whole export is built in memory and the file is opened only after the refusal check, so
    // a refused export leaves a file already at that path untouched.
    const horn::ExportResult exported =
        horn::exportHorn(choices.kind, geometry, choices.file, messageHornLanguage());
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

} // namespace

int runExport(const Options& options, const NumberConventions& conventions, BufferedSink& out,
              BufferedSink& err) {
    // Read first, so that a wrong page, language, tab width or wall throws before the horn is
    // computed, and because sizedHorn needs the wall.
    const ExportChoices choices = exportChoices(options, conventions);
    const FlareLength length = flareLengthOption(options.length);
    const SizedHorn sized = sizedHorn(options, conventions, length, choices.wall, "--export",
                                      N_("nothing exported"), err);
    // Without a geometry there is nothing to write, and the status that sizedHorn chose becomes
    // the exit status.
    if (!sized.geometry) {
        return sized.status;
    }
    return writeExport(options, choices, *sized.geometry, out, err);
}

int exportJobHorn(const Options& options, const NumberConventions& conventions,
                  const horn::HornShape& shape, double frequencyGHz, BufferedSink& out,
                  BufferedSink& err) {
    const ExportChoices choices = exportChoices(options, conventions);
    // The shape does not bring its geometry along: it is worked out here for the job's frequency
    // and the wall thickness from the options.
    const horn::HornGeometry geometry = horn::shapeGeometry(shape, frequencyGHz, choices.wall);
    return writeExport(options, choices, geometry, out, err);
}

} // namespace varnoke::cli

#include "cli/options.h"
#include "i18n/messages.h"

#include "calc/named_values.h"
#include "horn/export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using TextOption = std::optional<std::string> Options::*;
using FlagOption = bool Options::*;
// Empty tags for the options whose value is converted while parsing. Their members have types of
// their own, so no common member pointer fits, and readOption picks the conversion by the tag.
struct FormatOption {};
struct EncodingOption {};
struct DelimiterOption {};

// The order in which the rules are checked, so that a command line with several faults is told
// of the same one first whatever the option's row: the waveguide's, what the command does not
// use, the options that need another, then the inputs, then what an export needs.
enum class Stage {
    Waveguide,
    Jobs,
    Unused,
    NeedsCsv,
    NeedsPattern,
    NeedsInput,
    ApertureAlone,
    OwnHorn,
    Needs,
    InputsTwice,
    InputsMissing,
    OneGain,
    NeedsExport,
    ExportNeeds,
    NeedsSvg,
};

// The commands a rule holds for.
using Commands = unsigned;
constexpr Commands kDesigns = 1U << static_cast<unsigned>(Command::Designs);
constexpr Commands kExport = 1U << static_cast<unsigned>(Command::Export);
constexpr Commands kAnalysis = 1U << static_cast<unsigned>(Command::Analysis);
constexpr Commands kGivenHorn = 1U << static_cast<unsigned>(Command::GivenHorn);
constexpr Commands kJob = 1U << static_cast<unsigned>(Command::Job);
constexpr Commands kAnalyses = kAnalysis | kGivenHorn;

// One rule of an option: in the commands given, the options are refused when refused() holds
// for them, with the message why, its %1 the option's name with its dashes (or shown, for a
// rule that names several). refused() is given the option's name without dashes.
struct Rule {
    Stage stage = Stage::Unused;
    Commands commands = 0;
    bool (*refused)(const Options& options, std::string_view name) = nullptr;
    MessageId why = "";
    std::string_view shown = {};
};

// What a rule asks of the options given; the name is the rule's option.
constexpr auto given = [](const Options& o, std::string_view name) {
    return o.isGiven(name);
};
constexpr auto givenWithInput = [](const Options& o, std::string_view name) {
    return o.isGiven(name) && o.input.has_value();
};
constexpr auto givenWithoutInput = [](const Options& o, std::string_view name) {
    return o.isGiven(name) && !o.input;
};
constexpr auto givenWithExport = [](const Options& o, std::string_view name) {
    return o.isGiven(name) && o.exportKind.has_value();
};
constexpr auto givenWithoutExport = [](const Options& o, std::string_view name) {
    return o.isGiven(name) && !o.exportKind;
};
constexpr auto givenWithoutCsv = [](const Options& o, std::string_view name) {
    return o.isGiven(name) && o.format != OutputFormat::Csv;
};
// An export of a kind other than svg: a kind that is no kind is told by the export itself.
constexpr auto givenWithoutSvg = [](const Options& o, std::string_view name) {
    const std::optional<horn::ExportKind> kind =
        o.exportKind ? horn::exportKindNamed(*o.exportKind) : std::nullopt;
    return o.isGiven(name) && kind && *kind != horn::ExportKind::Svg;
};
// An input neither given nor named by the waveguide nor in the file.
constexpr auto missingInput = [](const Options& o, std::string_view name) {
    const bool fromWaveguide = o.waveguide && (name == "a" || name == "b");
    return !o.isGiven(name) && !fromWaveguide && !o.input;
};

constexpr MessageId kWithInput =
    N_("%1 cannot be combined with --input; the file names the inputs");
constexpr MessageId kNotForAnalysis = N_("%1 cannot be combined with the analysis");
constexpr MessageId kNotForExport =
    N_("%1 does nothing with --export, which writes the horn itself");
constexpr MessageId kNotWithAperture =
    N_("%1 does nothing with --aperture, which gives the horn itself");
constexpr MessageId kNeedsCsv = N_("%1 goes with --format csv");
constexpr MessageId kNeedsExport = N_("%1 goes with --export");
constexpr MessageId kNeedsSvg = N_("%1 goes with --export svg");
constexpr MessageId kNotForJob = N_("%1 does nothing with a job, which sizes the flare itself");
constexpr MessageId kJobAtItsFrequency = N_(
    "%1 cannot be combined with a job, whose horn is analysed at its frequency in the far field");
constexpr MessageId kOneJob =
    N_("--exact, --beamwidth and --dish each size a horn for a job; give one of them");

// The rules of a design input, named on the command line or in the file.
constexpr std::array<Rule, 4> inputRules(bool required) {
    return {{
        {Stage::InputsTwice, kDesigns | kExport | kAnalysis | kJob, givenWithInput, kWithInput},
        {Stage::InputsMissing, required ? kDesigns | kExport | kJob : 0, missingInput,
         N_("missing %1 (or give --input FILE)")},
        {Stage::InputsMissing, required ? kAnalysis : 0, missingInput,
         N_("missing %1 for the horn to analyse")},
    }};
}

// The gain: given as a ratio or in decibels, one of the two.
constexpr std::array<Rule, 4> gainRules(bool ratio) {
    return {{
        {Stage::InputsTwice, kDesigns | kExport | kAnalysis | kJob, givenWithInput, kWithInput},
        {Stage::OwnHorn, kGivenHorn, given, kNotWithAperture},
        {Stage::OneGain, ratio ? kDesigns | kExport | kAnalysis : 0,
         [](const Options& o, std::string_view) {
             return !o.input && o.gain.has_value() == o.gainDb.has_value();
         },
         N_("give exactly one of --gain and --gain-db")},
        {Stage::Unused, kJob,
         [](const Options& o, std::string_view name) { return o.isGiven(name) && !o.exact; },
         N_("%1 goes with --exact; --beamwidth and --dish size the horn without a gain")},
    }};
}

// An option of the export alone, or of its SVG templates alone; the first rule says what the
// analyses make of it.
constexpr std::array<Rule, 4> exportRules(Rule analysed, bool svgOnly) {
    return {{
        analysed,
        {Stage::NeedsExport, kExport | kJob, givenWithoutExport, kNeedsExport},
        {Stage::NeedsSvg, svgOnly ? kExport | kJob : 0, givenWithoutSvg, kNeedsSvg},
    }};
}
constexpr Rule kUnusedByAnalyses{Stage::Unused, kAnalyses, given, kNotForAnalysis};

struct OptionEntry {
    std::string_view name;
    std::variant<TextOption, FlagOption, FormatOption, EncodingOption, DelimiterOption> target;
    // The command the option asks for, if any: the given horn's analysis before the sized
    // horns', that before the export, and the designs where none asks (commandOf).
    Commands asks = 0;
    // What the option needs, and the commands that do not use it.
    std::array<Rule, 4> rules = {};
};

// Every option, in the order the help lists them, which is also the order in which a mistyped
// name is matched; with its rules, so that an option and the options it goes with are one row.
constexpr std::array<OptionEntry, 35> kOptionEntries{{
    {"a", &Options::a, 0, inputRules(true)},
    {"b", &Options::b, 0, inputRules(true)},
    {"waveguide",
     &Options::waveguide,
     0,
     {{{Stage::Waveguide, ~0U, givenWithInput,
        N_("--waveguide cannot be combined with --input; the file names the inputs")},
       {Stage::Waveguide, ~0U,
        [](const Options& o, std::string_view name) { return o.isGiven(name) && (o.a || o.b); },
        N_("--waveguide gives a and b; leave out --a and --b")}}}},
    {"freq",
     &Options::freq,
     0,
     {{inputRules(true)[0],
       inputRules(true)[1],
       inputRules(true)[2],
       {Stage::OwnHorn, kGivenHorn,
        [](const Options& o, std::string_view name) { return o.isGiven(name) && o.at; },
        N_("%1 does nothing with --aperture and --at, which give the horn and its frequencies")}}}},
    {"gain", &Options::gain, 0, gainRules(true)},
    {"gain-db", &Options::gainDb, 0, gainRules(false)},
    {"input",
     &Options::input,
     0,
     {{{Stage::ApertureAlone, kGivenHorn, given,
        N_("%1 cannot be combined with --aperture, which gives one horn")}}}},
    {"encoding",
     EncodingOption{},
     0,
     {{{Stage::NeedsInput, kDesigns | kExport | kJob, givenWithoutInput,
        N_("%1 goes with --input; the command line is read as it is")},
       {Stage::NeedsInput, kAnalyses, givenWithoutInput, N_("%1 goes with --input")}}}},
    {"format",
     FormatOption{},
     0,
     {{{Stage::Unused, kExport | kJob, givenWithExport, kNotForExport}}}},
    {"delimiter",
     DelimiterOption{},
     0,
     {{{Stage::Unused, kExport | kJob, givenWithExport, kNotForExport},
       {Stage::NeedsCsv, ~0U, givenWithoutCsv, kNeedsCsv}}}},
    {"bom",
     &Options::bom,
     0,
     {{{Stage::Unused, kExport | kJob, givenWithExport, kNotForExport},
       {Stage::NeedsCsv, ~0U, givenWithoutCsv, kNeedsCsv}}}},
    {"export",
     &Options::exportKind,
     kExport,
     {{{Stage::Unused, kAnalyses, given, kNotForAnalysis},
       {Stage::ExportNeeds, kExport, givenWithInput,
        N_("--export writes one design; give --a, --b, --freq and the gain, not --input")},
       {Stage::ExportNeeds, kJob, givenWithInput,
        N_("--export writes one job's horn; give its inputs on the command line, not --input")},
       {Stage::ExportNeeds, kExport | kJob,
        [](const Options& o, std::string_view name) { return o.isGiven(name) && !o.output; },
        N_("--export needs --output PATH (or '-' for standard output)")}}}},
    {"output", &Options::output, kExport, exportRules(kUnusedByAnalyses, false)},
    {"wall", &Options::wall, kExport, exportRules(kUnusedByAnalyses, false)},
    {"length",
     &Options::length,
     kExport,
     {{{Stage::OwnHorn, kGivenHorn, given, kNotWithAperture},
       {Stage::Unused, kJob, given, kNotForJob},
       exportRules({}, false)[1]}}},
    {"page", &Options::page, kExport, exportRules(kUnusedByAnalyses, true)},
    {"lang", &Options::lang, kExport, exportRules(kUnusedByAnalyses, true)},
    {"tabs", &Options::tabs, kExport, exportRules(kUnusedByAnalyses, true)},
    // Beside --aperture, --analyze says again what --aperture does.
    {"analyze", &Options::analyze, kAnalysis},
    {"aperture",
     &Options::aperture,
     kGivenHorn,
     {{{Stage::Needs, kGivenHorn, [](const Options& o, std::string_view) { return !o.flare; },
        N_("%1 needs --flare P, the flare length in mm")},
       {Stage::Needs, kGivenHorn,
        [](const Options& o, std::string_view) { return !o.waveguide && (!o.a || !o.b); },
        N_("%1 needs the feed's --a and --b")},
       {Stage::Needs, kGivenHorn,
        [](const Options& o, std::string_view) { return !o.at && !o.freq; },
        N_("%1 needs the frequencies --at (or --freq)")}}}},
    {"flare",
     &Options::flare,
     kAnalysis,
     {{{Stage::Needs, kAnalysis, given, N_("%1 goes with --aperture")}}}},
    // Named with --distance and --pattern: the three ask for an analysis.
    {"at",
     &Options::at,
     kAnalysis,
     {{{Stage::Needs, kAnalysis, [](const Options& o, std::string_view) { return !o.analyze; },
        N_("%1 go with --analyze or --aperture"), "--at, --distance and --pattern"},
       {Stage::Unused, kJob, given, kJobAtItsFrequency}}}},
    {"distance",
     &Options::distance,
     kAnalysis,
     {{{Stage::Unused, kJob, given, kJobAtItsFrequency}}}},
    {"pattern", &Options::pattern, kAnalysis, {{{Stage::Unused, kJob, given, kJobAtItsFrequency}}}},
    {"step",
     &Options::step,
     kAnalysis,
     {{{Stage::Unused, kJob, given, kJobAtItsFrequency},
       {Stage::NeedsPattern, kAnalyses,
        [](const Options& o, std::string_view name) { return o.isGiven(name) && !o.pattern; },
        N_("%1 goes with --pattern")}}}},
    // A job: one of --exact, --beamwidth and --dish (as a dish's feed), each with its options.
    {"exact",
     &Options::exact,
     kJob,
     {{{Stage::Jobs, ~0U,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && (o.beamwidth || (o.dish && dishIsJob(o)));
        },
        kOneJob},
       {Stage::Unused, kGivenHorn, given, kNotWithAperture},
       {Stage::OneGain, kJob,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && !o.input && o.gain.has_value() == o.gainDb.has_value();
        },
        N_("%1 needs exactly one of --gain and --gain-db")}}}},
    {"phase",
     &Options::phase,
     0,
     {{{Stage::Needs, ~0U,
        [](const Options& o, std::string_view name) { return o.isGiven(name) && !o.exact; },
        N_("%1 goes with --exact")}}}},
    {"beamwidth",
     &Options::beamwidth,
     kJob,
     {{{Stage::Jobs, ~0U,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && o.dish && dishIsJob(o);
        },
        kOneJob},
       {Stage::Unused, kGivenHorn, given, kNotWithAperture},
       {Stage::InputsTwice, kJob, givenWithInput, kWithInput}}}},
    {"level",
     &Options::level,
     0,
     {{{Stage::Needs, ~0U,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && !o.beamwidth && !o.input;
        },
        N_("%1 goes with --beamwidth")}}}},
    {"dish",
     &Options::dish,
     kJob,
     {{{Stage::InputsTwice, kJob, givenWithInput, kWithInput},
       {Stage::Unused, kAnalyses,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && (o.pattern || o.distance);
        },
        N_("%1 gives the far field's figures beside the analysis's; leave out --pattern and "
           "--distance")}}}},
    {"taper",
     &Options::taper,
     0,
     {{{Stage::Needs, ~0U,
        [](const Options& o, std::string_view name) {
            return o.isGiven(name) && !o.input && !(o.dish && dishIsJob(o));
        },
        N_("%1 goes with --dish sizing a dish's feed (without --analyze or --aperture)")}}}},
    {"locale", &Options::locale, 0},
    {"quiet", &Options::quiet, 0},
    {"help", &Options::help, 0},
    {"version", &Options::version, 0},
}};

const OptionEntry* findOption(std::string_view name) {
    for (const OptionEntry& entry : kOptionEntries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// The option a mistyped name most likely meant: the nearest in edits among those within a
// third of its letters and those it begins with or that begin with it ("--frequency", "--enc").
std::optional<std::string_view> closestOptionName(std::string_view name) {
    // At least two edits are allowed so that swapped letters in a short name still match: "gian"
    // is two substitutions from "gain", while a third of its four letters would allow only one.
    const std::size_t mostEdits = std::max<std::size_t>(2, name.size() / 3);
    std::optional<std::string_view> closest;
    std::size_t closestDistance = SIZE_MAX;
    for (const OptionEntry& entry : kOptionEntries) {
        // A prefix counts whatever the distance: "frequency" is 5 edits from "freq", above its
        // limit of 3. A single letter is excluded, as it would begin too many names.
        const bool prefix =
            name.size() > 1 && (name.starts_with(entry.name) || entry.name.starts_with(name));
        const std::size_t distance = editDistance(name, entry.name);
        if ((prefix || distance <= mostEdits) && distance < closestDistance) {
            closest = entry.name;
            closestDistance = distance;
        }
    }
    return closest;
}

Message unknownOptionMessage(std::string_view name) {
    if (const std::optional<std::string_view> closest = closestOptionName(name)) {
        return tr("unknown option '--%1'; did you mean '--%2'?", {name, *closest});
    }
    return tr("unknown option '--%1'", {name});
}

// A long option given with one dash ("-a", "-freq=10") is most likely meant with two; a
// mistyped one of three letters or more gets the nearest, as with two dashes. A short name
// that names none ("-x"), or a negative number out of place, gets no guess.
Message unexpectedArgumentMessage(std::string_view argument) {
    constexpr std::size_t kShortestGuessed = 3;
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
        const std::string_view name = argument.substr(1, argument.find('=') - 1);
        std::optional<std::string_view> meant;
        if (findOption(name) != nullptr) {
            meant = name;
        } else if (name.size() >= kShortestGuessed) {
            meant = closestOptionName(name);
        }
        if (meant) {
            return tr("unexpected argument '%1'; did you mean '--%2'?", {argument, *meant});
        }
    }
    return tr("unexpected argument '%1'", {argument});
}

OutputFormat formatNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> kFormats{{
        {"text", OutputFormat::Text},
        {"csv", OutputFormat::Csv},
        {"json", OutputFormat::Json},
    }};
    if (const std::optional<OutputFormat> format = valueNamed(kFormats, name)) {
        return *format;
    }
    throw UsageError(tr("--format must be text, csv or json, not '%1'", {name}));
}

InputEncoding encodingNamed(std::string_view name) {
    // GBK (Windows' code page 936) and GB2312 are subsets of GB18030, read by its decoder.
    constexpr std::array<std::pair<std::string_view, InputEncoding>, 8> kEncodings{{
        {"auto", InputEncoding::Auto},
        {"utf-8", InputEncoding::Utf8},
        {"utf8", InputEncoding::Utf8},
        {"gb18030", InputEncoding::Gb18030},
        {"gbk", InputEncoding::Gb18030},
        {"cp936", InputEncoding::Gb18030},
        {"gb2312", InputEncoding::Gb18030},
        {"utf-16", InputEncoding::Utf16},
    }};
    if (const std::optional<InputEncoding> encoding = valueNamed(kEncodings, name)) {
        return *encoding;
    }
    throw UsageError(tr("--encoding must be auto, utf-8, gb18030 or utf-16, not '%1'", {name}));
}

char delimiterNamed(std::string_view name) {
    if (name == "," || name == ";") {
        return name[0];
    }
    if (sameNameIgnoringCase(name, "tab") || name == "\t") {
        return '\t';
    }
    throw UsageError(tr("--delimiter must be ',', ';' or 'tab', not '%1'", {name}));
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments)
        : m_arguments(arguments) {}

    Options run() {
        for (m_next = 0; m_next < m_arguments.size();) {
            const std::string& argument = m_arguments[m_next++];
            if (argument == "-h") {
                m_options.help = true;
            } else if (argument == "--") {
                // The program takes no operands; "--" only ends the options.
                if (m_next < m_arguments.size()) {
                    throw UsageError(
                        tr("unexpected argument '%1' after '--'", {m_arguments[m_next]}));
                }
            } else if (argument.starts_with("--") && argument.size() > 2) {
                readOption(std::string_view(argument).substr(2));
            } else {
                throw UsageError(unexpectedArgumentMessage(argument));
            }
        }
        return m_options;
    }

private:
    void readOption(std::string_view text) {
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const OptionEntry* entry = findOption(name);
        if (entry == nullptr) {
            throw UsageError(unknownOptionMessage(name));
        }
        if (!m_options.given.insert(std::string(name)).second) {
            throw UsageError(tr("--%1 is given twice", {name}));
        }
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = std::string(text.substr(equals + 1));
        }
        if (const auto* flag = std::get_if<FlagOption>(&entry->target)) {
            if (value) {
                throw UsageError(tr("--%1 takes no value", {name}));
            }
            m_options.*(*flag) = true;
            return;
        }
        if (!value) {
            if (m_next >= m_arguments.size()) {
                throw UsageError(tr("--%1 needs a value", {name}));
            }
            value = m_arguments[m_next++];
        }
        if (const auto* option = std::get_if<TextOption>(&entry->target)) {
            m_options.*(*option) = std::move(value);
        } else if (std::holds_alternative<FormatOption>(entry->target)) {
            m_options.format = formatNamed(*value);
        } else if (std::holds_alternative<EncodingOption>(entry->target)) {
            m_options.encoding = encodingNamed(*value);
        } else {
            m_options.delimiter = delimiterNamed(*value);
        }
    }

    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
    Options m_options;
};

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    return Parser(arguments).run();
}

bool dishIsJob(const Options& options) {
    return !options.analyze && !options.aperture;
}

Command commandOf(const Options& options) {
    Commands asked = 0;
    for (const OptionEntry& entry : kOptionEntries) {
        if (options.isGiven(entry.name) && (entry.name != "dish" || dishIsJob(options))) {
            asked |= entry.asks;
        }
    }
    // A job's horn is analysed anyway, so --analyze beside a job asks for nothing more; with
    // --export the job's horn is written.
    for (const Command command :
         {Command::GivenHorn, Command::Job, Command::Analysis, Command::Export}) {
        if ((asked & (1U << static_cast<unsigned>(command))) != 0) {
            return command;
        }
    }
    return Command::Designs;
}

void checkOptions(const Options& options) {
    const Commands command = 1U << static_cast<unsigned>(commandOf(options));
    for (int stage = 0; stage <= static_cast<int>(Stage::NeedsSvg); ++stage) {
        for (const OptionEntry& entry : kOptionEntries) {
            for (const Rule& rule : entry.rules) {
                if (rule.refused == nullptr || static_cast<int>(rule.stage) != stage ||
                    (rule.commands & command) == 0 || !rule.refused(options, entry.name)) {
                    continue;
                }
                const std::string name = "--" + std::string(entry.name);
                throw UsageError(tr(rule.why, {rule.shown.empty() ? name : rule.shown}));
            }
        }
    }
}

} // namespace varnoke::cli

#include "cli/options.h"
#include "i18n/messages.h"

#include "calc/named_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using TextOption = std::optional<std::string> Options::*;
using FlagOption = bool Options::*;
struct FormatOption {};
struct EncodingOption {};
struct DelimiterOption {};

struct OptionEntry {
    std::string_view name;
    std::variant<TextOption, FlagOption, FormatOption, EncodingOption, DelimiterOption> target;
};

constexpr std::array<OptionEntry, 28> kOptionEntries{{
    {"a", &Options::a},
    {"b", &Options::b},
    {"waveguide", &Options::waveguide},
    {"freq", &Options::freq},
    {"gain", &Options::gain},
    {"gain-db", &Options::gainDb},
    {"input", &Options::input},
    {"encoding", EncodingOption{}},
    {"format", FormatOption{}},
    {"delimiter", DelimiterOption{}},
    {"bom", &Options::bom},
    {"export", &Options::exportKind},
    {"output", &Options::output},
    {"wall", &Options::wall},
    {"length", &Options::length},
    {"page", &Options::page},
    {"lang", &Options::lang},
    {"tabs", &Options::tabs},
    {"analyze", &Options::analyze},
    {"aperture", &Options::aperture},
    {"flare", &Options::flare},
    {"at", &Options::at},
    {"distance", &Options::distance},
    {"pattern", &Options::pattern},
    {"step", &Options::step},
    {"locale", &Options::locale},
    {"help", &Options::help},
    {"version", &Options::version},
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
    const std::size_t mostEdits = std::max<std::size_t>(2, name.size() / 3);
    std::optional<std::string_view> closest;
    std::size_t closestDistance = SIZE_MAX;
    for (const OptionEntry& entry : kOptionEntries) {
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
    constexpr std::array<std::pair<std::string_view, InputEncoding>, 4> kEncodings{{
        {"auto", InputEncoding::Auto},
        {"utf-8", InputEncoding::Utf8},
        {"gb18030", InputEncoding::Gb18030},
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
    if (name == "tab" || name == "\t") {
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
                throw UsageError(tr("unexpected argument '%1'", {argument}));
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

namespace {

// Options that do nothing in the run the others ask for: refused, as a user who gives one
// expects it to do something.
void refuseIgnoredOptions(const Options& options) {
    const bool exporting = options.exportKind.has_value();
    const bool csv = options.format == OutputFormat::Csv;
    const std::array<std::tuple<std::string_view, bool, MessageId>, 6> kIgnored{{
        {"format", exporting, N_("--%1 does nothing with --export, which writes the horn itself")},
        {"delimiter", exporting,
         N_("--%1 does nothing with --export, which writes the horn itself")},
        {"bom", exporting, N_("--%1 does nothing with --export, which writes the horn itself")},
        {"delimiter", !csv, N_("--%1 goes with --format csv")},
        {"bom", !csv, N_("--%1 goes with --format csv")},
        {"encoding", !options.input,
         N_("--%1 goes with --input; the command line is read as it is")},
    }};
    for (const auto& [name, ignored, why] : kIgnored) {
        if (ignored && options.isGiven(name)) {
            throw UsageError(tr(why, {name}));
        }
    }
}

} // namespace

void checkOptions(const Options& options) {
    refuseIgnoredOptions(options);
    const std::array<std::pair<const char*, bool>, 5> designInputs{{
        {"--a", options.a.has_value()},
        {"--b", options.b.has_value()},
        {"--freq", options.freq.has_value()},
        {"--gain", options.gain.has_value()},
        {"--gain-db", options.gainDb.has_value()},
    }};
    if (options.input) {
        for (const auto& [name, given] : designInputs) {
            if (given) {
                throw UsageError(
                    tr("%1 cannot be combined with --input; the file names the inputs", {name}));
            }
        }
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!designInputs[i].second) {
            throw UsageError(tr("missing %1 (or give --input FILE)", {designInputs[i].first}));
        }
    }
    if (options.gain.has_value() == options.gainDb.has_value()) {
        throw UsageError(tr("give exactly one of --gain and --gain-db"));
    }
}

} // namespace varnoke::cli

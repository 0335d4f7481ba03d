#include "cli/options.h"

#include <array>
#include <set>
#include <variant>

namespace varnoke::cli {
namespace {

using TextOption = std::optional<std::string> Options::*;
using FlagOption = bool Options::*;
struct FormatOption {};

struct OptionEntry {
    std::string_view name;
    std::variant<TextOption, FlagOption, FormatOption> target;
};

constexpr std::array<OptionEntry, 10> kOptionEntries{{
    {"a", &Options::a},
    {"b", &Options::b},
    {"freq", &Options::freq},
    {"gain", &Options::gain},
    {"gain-db", &Options::gainDb},
    {"input", &Options::input},
    {"format", FormatOption{}},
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

OutputFormat formatNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> kFormats{{
        {"text", OutputFormat::Text},
        {"csv", OutputFormat::Csv},
        {"json", OutputFormat::Json},
    }};
    for (const auto& [formatName, format] : kFormats) {
        if (formatName == name) {
            return format;
        }
    }
    throw UsageError("--format must be text, csv or json, not '" + std::string(name) + "'");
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
            } else if (argument.starts_with("--") && argument.size() > 2) {
                readOption(std::string_view(argument).substr(2));
            } else {
                throw UsageError("unexpected argument '" + argument + "'");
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
            throw UsageError("unknown option '--" + std::string(name) + "'");
        }
        if (!m_seen.insert(std::string(name)).second) {
            throw UsageError("--" + std::string(name) + " is given twice");
        }
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = std::string(text.substr(equals + 1));
        }
        if (const auto* flag = std::get_if<FlagOption>(&entry->target)) {
            if (value) {
                throw UsageError("--" + std::string(name) + " takes no value");
            }
            m_options.*(*flag) = true;
            return;
        }
        if (!value) {
            if (m_next >= m_arguments.size()) {
                throw UsageError("--" + std::string(name) + " needs a value");
            }
            value = m_arguments[m_next++];
        }
        if (const auto* option = std::get_if<TextOption>(&entry->target)) {
            m_options.*(*option) = std::move(value);
        } else {
            m_options.format = formatNamed(*value);
        }
    }

    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
    Options m_options;
    std::set<std::string> m_seen;
};

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    return Parser(arguments).run();
}

void checkOptions(const Options& options) {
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
                throw UsageError(std::string(name) +
                                 " cannot be combined with --input; the file names the inputs");
            }
        }
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!designInputs[i].second) {
            throw UsageError(std::string("missing ") + designInputs[i].first +
                             " (or give --input FILE)");
        }
    }
    if (options.gain.has_value() == options.gainDb.has_value()) {
        throw UsageError("give exactly one of --gain and --gain-db");
    }
}

} // namespace varnoke::cli

#include "cli/analyze_command.h"

#include "cli/design_report.h"
#include "cli/export_command.h"
#include "cli/program.h"
#include "cli/value_list.h"

#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoke::cli {
namespace {

struct Column {
    std::string_view name;
    std::string_view unit;
};

// The analysis's columns, which scripts rely on: angles in degrees, levels in dB, lengths in mm.
constexpr std::array<Column, 13> kAnalysisColumns{{
    {"at", "GHz"},
    {"directivity", ""},
    {"directivity_dbi", "dBi"},
    {"efficiency", ""},
    {"s", ""},
    {"t", ""},
    {"hpbw_e", "deg"},
    {"hpbw_h", "deg"},
    {"bw10_e", "deg"},
    {"bw10_h", "deg"},
    {"sidelobe_e", "dB"},
    {"sidelobe_h", "dB"},
    {"far_field", "mm"},
}};
constexpr std::array<Column, 4> kPatternColumns{{
    {"at", "GHz"},
    {"theta", "deg"},
    {"e_plane", "dB"},
    {"h_plane", "dB"},
}};

constexpr double kWidestAngle = 90.0;

// One output row: the horn's own columns, then the analysis's; nothing for an empty figure.
using Field = std::pair<Column, std::optional<std::string>>;

class RowWriter {
public:
    RowWriter(OutputFormat format, char delimiter, BufferedSink& out)
        : m_format(format)
        , m_delimiter(delimiter)
        , m_out(out) {}

    void write(const std::vector<Field>& horn, const std::vector<Field>& analysis) {
        switch (m_format) {
        case OutputFormat::Csv:
            writeCsv(horn, analysis);
            break;
        case OutputFormat::Json:
            writeJson(horn, analysis);
            break;
        case OutputFormat::Text:
            writeText(horn, analysis);
            break;
        }
        m_out.flushIfFull();
    }

private:
    void writeCsv(const std::vector<Field>& horn, const std::vector<Field>& analysis) {
        if (m_rows++ == 0) {
            writeCsvLine(horn, analysis, [](const Field& field) { return field.first.name; });
        }
        writeCsvLine(horn, analysis, [](const Field& field) -> std::string_view {
            return field.second ? std::string_view(*field.second) : std::string_view();
        });
    }

    template <typename Text>
    void writeCsvLine(const std::vector<Field>& horn, const std::vector<Field>& analysis,
                      const Text& text) {
        bool first = true;
        for (const std::vector<Field>* part : {&horn, &analysis}) {
            for (const Field& field : *part) {
                if (!first) {
                    m_out.append(m_delimiter);
                }
                first = false;
                const std::string_view value = text(field);
                // A decimal comma under --locale with the comma as delimiter needs quotes.
                if (value.find(m_delimiter) != std::string_view::npos) {
                    m_out.append('"');
                    m_out.append(value);
                    m_out.append('"');
                } else {
                    m_out.append(value);
                }
            }
        }
        m_out.append('\n');
    }

    void writeJsonObject(std::string_view key, const std::vector<Field>& fields) {
        m_out.append('"');
        m_out.append(key);
        m_out.append("\":{");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            m_out.append(i == 0 ? "\"" : ",\"");
            m_out.append(fields[i].first.name);
            m_out.append("\":");
            if (fields[i].second) {
                m_out.append('"');
                m_out.append(*fields[i].second);
                m_out.append('"');
            } else {
                m_out.append("null");
            }
        }
        m_out.append('}');
    }

    void writeJson(const std::vector<Field>& horn, const std::vector<Field>& analysis) {
        m_out.append('{');
        writeJsonObject("horn", horn);
        m_out.append(',');
        writeJsonObject("analysis", analysis);
        m_out.append("}\n");
    }

    void writeText(const std::vector<Field>& horn, const std::vector<Field>& analysis) {
        if (m_rows++ > 0) {
            m_out.append('\n');
        }
        for (std::size_t i = 0; i < horn.size(); ++i) {
            m_out.append(i == 0 ? "" : " ");
            m_out.append(horn[i].first.name);
            m_out.append('=');
            m_out.append(horn[i].second.value_or(""));
        }
        m_out.append('\n');
        for (const Field& field : analysis) {
            m_out.append("  ");
            m_out.append(field.first.name);
            m_out.append(std::string(16 - field.first.name.size(), ' '));
            m_out.append(field.second.value_or("-"));
            if (field.second && !field.first.unit.empty()) {
                m_out.append(' ');
                m_out.append(field.first.unit);
            }
            m_out.append('\n');
        }
    }

    OutputFormat m_format;
    char m_delimiter;
    BufferedSink& m_out;
    std::size_t m_rows = 0;
};

double numberOption(const std::string& text, std::string_view option,
                    const NumberConventions& conventions) {
    const std::optional<double> value = readNumericText(text, conventions);
    if (!value) {
        throw UsageError("--" + std::string(option) + ": '" + text + "' is not a number");
    }
    return *value;
}

// "A,B": the aperture's two sides; a semicolon also separates them under --locale, where a
// comma can be the decimal separator.
std::pair<double, double> apertureSides(const std::string& text,
                                        const NumberConventions& conventions) {
    const bool commaIsDecimal = conventions.decimalSeparator == ",";
    const std::size_t split = text.find(commaIsDecimal ? ';' : ',');
    if (split == std::string::npos) {
        throw UsageError(std::string("--aperture must be A") + (commaIsDecimal ? ";" : ",") +
                         "B in mm, not '" + text + "'");
    }
    return {numberOption(text.substr(0, split), "aperture", conventions),
            numberOption(text.substr(split + 1), "aperture", conventions)};
}

void refuseAll(std::initializer_list<std::pair<bool, const char*>> given, const char* why) {
    for (const auto& [present, name] : given) {
        if (present) {
            throw UsageError(std::string(name) + " " + why);
        }
    }
}

void checkAnalyzeOptions(const Options& options) {
    refuseAll({{options.input.has_value(), "--input"}},
              "cannot be combined with the analysis, which takes one horn from the command line");
    refuseAll({{options.exportKind.has_value(), "--export"},
               {options.output.has_value(), "--output"},
               {options.wall.has_value(), "--wall"},
               {options.page.has_value(), "--page"}},
              "cannot be combined with the analysis");
    refuseAll({{options.isGiven("delimiter") && options.format != OutputFormat::Csv, "--delimiter"},
               {options.bom && options.format != OutputFormat::Csv, "--bom"}},
              "goes with --format csv");
    refuseAll({{options.step.has_value() && !options.pattern, "--step"}}, "goes with --pattern");
    if (options.aperture) {
        refuseAll({{options.analyze, "--analyze"}},
                  "analyses the sized horn; --aperture gives a horn of its own");
        refuseAll({{options.gain.has_value(), "--gain"},
                   {options.gainDb.has_value(), "--gain-db"},
                   {options.length.has_value(), "--length"}},
                  "does nothing with --aperture, which gives the horn itself");
        refuseAll({{!options.flare, "--aperture"}}, "needs --flare P, the flare length in mm");
        refuseAll({{!options.a, "--aperture"}, {!options.b, "--aperture"}},
                  "needs the feed's --a and --b");
        refuseAll({{!options.at && !options.freq, "--aperture"}},
                  "needs the frequencies --at (or --freq)");
        return;
    }
    refuseAll({{options.flare.has_value(), "--flare"}}, "goes with --aperture");
    refuseAll({{!options.analyze, "--at, --distance and --pattern"}},
              "go with --analyze or --aperture");
    refuseAll({{!options.a, "missing --a"},
               {!options.b, "missing --b"},
               {!options.freq, "missing --freq"}},
              "for the horn to analyse");
    if (options.gain.has_value() == options.gainDb.has_value()) {
        throw UsageError("give exactly one of --gain and --gain-db");
    }
}

struct AnalysedHorn {
    horn::HornShape shape;
    std::vector<Field> columns;
};

} // namespace

bool wantsAnalysis(const Options& options) {
    return options.analyze || options.aperture || options.flare || options.at || options.distance ||
           options.pattern || options.step;
}

int runAnalyze(const Options& options, const NumberConventions& conventions, BufferedSink& out,
               BufferedSink& err) {
    checkAnalyzeOptions(options);
    const auto number = [&](double value) -> std::optional<std::string> {
        if (std::isinf(value)) {
            return value < 0 ? "-inf" : "inf";
        }
        return formatNumber(value, conventions);
    };
    const auto optionalNumber = [&](const std::optional<double>& value) {
        return value ? number(*value) : std::nullopt;
    };

    AnalysedHorn horn;
    if (options.aperture) {
        const auto [A, B] = apertureSides(*options.aperture, conventions);
        horn.shape = {numberOption(*options.a, "a", conventions),
                      numberOption(*options.b, "b", conventions), A, B,
                      numberOption(*options.flare, "flare", conventions)};
        horn.columns = {{{"a", "mm"}, *options.a}, {{"b", "mm"}, *options.b}};
    } else {
        const horn::FlareLength length = flareLengthOption(options.length);
        const SizedHorn sized =
            sizedHorn(options, conventions, length, 1.0, "nothing analysed", err);
        if (!sized.geometry) {
            return sized.status;
        }
        const horn::HornGeometry& g = *sized.geometry;
        horn.shape = {g.a, g.b, g.A, g.B, g.flareLength};
        const bool inDecibels = options.gainDb.has_value();
        horn.columns = {
            {{"a", "mm"}, *options.a},
            {{"b", "mm"}, *options.b},
            {{"freq", "GHz"}, *options.freq},
            {{inDecibels ? "gain_db" : "gain", ""}, inDecibels ? *options.gainDb : *options.gain}};
    }
    horn.columns.push_back({{"A", "mm"}, number(horn.shape.A)});
    horn.columns.push_back({{"B", "mm"}, number(horn.shape.B)});
    horn.columns.push_back({{"P", "mm"}, number(horn.shape.flare)});

    double distance = std::numeric_limits<double>::infinity();
    if (options.distance) {
        distance = numberOption(*options.distance, "distance", conventions);
    }
    double step = 1.0;
    if (options.step) {
        step = numberOption(*options.step, "step", conventions);
        if (!(step > 0.0 && step <= kWidestAngle)) {
            throw UsageError("--step must be more than 0 and at most 90 degrees, not '" +
                             *options.step + "'");
        }
    }

    const std::string atText = options.at ? *options.at : *options.freq;
    ValueList frequencies;
    try {
        frequencies = ValueList::parse(atText, conventions, kMostDesigns);
    } catch (const RangeError& error) {
        throw UsageError(std::string("--at: ") + error.what());
    }
    // Every frequency is checked before any row is written: a refusal is one line, status 1.
    std::vector<std::pair<std::string, double>> at;
    for (std::uint64_t i = 0; i < frequencies.count(); ++i) {
        std::string text = frequencies.text(i);
        const double frequency = numberOption(text, "at", conventions);
        const horn::AnalysisRefusal refusal = horn::checkAnalysis(horn.shape, frequency, distance);
        if (refusal != horn::AnalysisRefusal::None) {
            throw UsageError(std::string(options.aperture ? "" : "the sized horn: ") +
                             std::string(horn::refusalText(refusal)) +
                             (refusal == horn::AnalysisRefusal::BelowCutoff ||
                                      refusal == horn::AnalysisRefusal::FrequencyNotPositive
                                  ? " (--at " + text + ")"
                                  : std::string()));
        }
        at.emplace_back(std::move(text), frequency);
    }

    if (options.format == OutputFormat::Csv && options.bom) {
        out.append(kUtf8ByteOrderMark);
    }
    RowWriter writer(options.format, csvDelimiter(options, conventions), out);
    std::vector<Field> analysis;
    for (const auto& [text, frequency] : at) {
        if (options.pattern) {
            const horn::HornPatterns patterns(horn.shape, frequency, distance);
            const auto count = static_cast<std::uint64_t>(std::floor(kWidestAngle / step + 1e-9));
            for (std::uint64_t i = 0; i <= count; ++i) {
                const double theta = std::min(kWidestAngle, static_cast<double>(i) * step);
                const horn::PatternLevels levels = patterns.levelsAt(theta);
                analysis = {{kPatternColumns[0], text},
                            {kPatternColumns[1], number(theta)},
                            {kPatternColumns[2], number(levels.e)},
                            {kPatternColumns[3], number(levels.h)}};
                writer.write(horn.columns, analysis);
            }
            continue;
        }
        const horn::HornAnalysis r = horn::analyzeHorn(horn.shape, frequency, distance).analysis;
        const std::array<std::optional<std::string>, kAnalysisColumns.size()> values{
            text,
            number(r.directivity),
            number(r.directivityDbi),
            number(r.efficiency),
            number(r.s),
            number(r.t),
            optionalNumber(r.hpbwE),
            optionalNumber(r.hpbwH),
            optionalNumber(r.bw10E),
            optionalNumber(r.bw10H),
            optionalNumber(r.sidelobeE),
            optionalNumber(r.sidelobeH),
            number(r.farField)};
        analysis.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            analysis.emplace_back(kAnalysisColumns[i], values[i]);
        }
        writer.write(horn.columns, analysis);
    }
    return kExitComplete;
}

} // namespace varnoke::cli

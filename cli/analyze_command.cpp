#include "cli/analyze_command.h"

#include "cli/batch_command.h"
#include "cli/design_report.h"
#include "cli/export_command.h"
#include "cli/program.h"
#include "cli/sweep_command.h"
#include "i18n/messages.h"
#include "tables/analysis_rows.h"
#include "tables/value_list.h"
#include "tables/visible_text.h"

#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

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
            m_out.append(csvLine(horn, analysis, m_delimiter, true));
        }
        m_out.append(csvLine(horn, analysis, m_delimiter, false));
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
        throw UsageError(
            tr("%1: %2", {"--" + std::string(option), notANumber("'" + text + "'").text()}));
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
        throw UsageError(
            tr("--aperture must be A%1B in mm, not '%2'", {commaIsDecimal ? ";" : ",", text}));
    }
    return {numberOption(text.substr(0, split), "aperture", conventions),
            numberOption(text.substr(split + 1), "aperture", conventions)};
}

void refuseAll(std::initializer_list<std::pair<bool, const char*>> given, MessageId why) {
    for (const auto& [present, name] : given) {
        if (present) {
            throw UsageError(tr(why, {name}));
        }
    }
}

// Whether the inputs on the command line give more than one design: a list or a range.
bool givesManyDesigns(const Options& options, const NumberConventions& conventions) {
    for (const std::optional<std::string>* input :
         {&options.a, &options.b, &options.freq, &options.gain, &options.gainDb}) {
        if (input->has_value()) {
            try {
                if (ValueList::parse(**input, conventions, 2).count() != 1) {
                    return true;
                }
            } catch (const RangeError&) {
                return true; // the sweep says what is wrong with it
            }
        }
    }
    return false;
}

void checkAnalyzeOptions(const Options& options) {
    refuseAll({{options.exportKind.has_value(), "--export"},
               {options.output.has_value(), "--output"},
               {options.wall.has_value(), "--wall"},
               {options.page.has_value(), "--page"}},
              N_("%1 cannot be combined with the analysis"));
    refuseAll({{options.isGiven("delimiter") && options.format != OutputFormat::Csv, "--delimiter"},
               {options.bom && options.format != OutputFormat::Csv, "--bom"}},
              N_("%1 goes with --format csv"));
    refuseAll({{options.step.has_value() && !options.pattern, "--step"}},
              N_("%1 goes with --pattern"));
    refuseAll({{options.isGiven("encoding") && !options.input, "--encoding"}},
              N_("%1 goes with --input"));
    if (options.aperture) {
        refuseAll({{options.input.has_value(), "--input"}},
                  N_("%1 cannot be combined with --aperture, which gives one horn"));
        refuseAll({{options.analyze, "--analyze"}},
                  N_("%1 analyses the sized horn; --aperture gives a horn of its own"));
        refuseAll({{options.gain.has_value(), "--gain"},
                   {options.gainDb.has_value(), "--gain-db"},
                   {options.length.has_value(), "--length"}},
                  N_("%1 does nothing with --aperture, which gives the horn itself"));
        refuseAll({{!options.flare, "--aperture"}},
                  N_("%1 needs --flare P, the flare length in mm"));
        refuseAll({{!options.a, "--aperture"}, {!options.b, "--aperture"}},
                  N_("%1 needs the feed's --a and --b"));
        refuseAll({{!options.at && !options.freq, "--aperture"}},
                  N_("%1 needs the frequencies --at (or --freq)"));
        return;
    }
    refuseAll({{options.flare.has_value(), "--flare"}}, N_("%1 goes with --aperture"));
    refuseAll({{!options.analyze, "--at, --distance and --pattern"}},
              N_("%1 go with --analyze or --aperture"));
    if (options.input) {
        refuseAll({{options.a.has_value(), "--a"},
                   {options.b.has_value(), "--b"},
                   {options.freq.has_value(), "--freq"},
                   {options.gain.has_value(), "--gain"},
                   {options.gainDb.has_value(), "--gain-db"}},
                  N_("%1 cannot be combined with --input; the file names the inputs"));
        return;
    }
    refuseAll({{!options.a, "--a"}, {!options.b, "--b"}, {!options.freq, "--freq"}},
              N_("missing %1 for the horn to analyse"));
    if (options.gain.has_value() == options.gainDb.has_value()) {
        throw UsageError(tr("give exactly one of --gain and --gain-db"));
    }
}

Frequencies atFrequencies(std::string_view text, const NumberConventions& conventions) {
    try {
        return frequenciesOf(text, conventions, kMostDesigns);
    } catch (const RangeError& error) {
        throw UsageError(tr("%1: %2", {"--at", error.message().text()}));
    }
}

// What every horn of one run is analysed with, and where its rows go.
class HornAnalyser {
public:
    HornAnalyser(const Options& options, const NumberConventions& conventions, BufferedSink& out)
        : m_conventions(conventions)
        , m_pattern(options.pattern)
        , m_writer(options.format, csvDelimiter(options, conventions), out) {
        if (options.distance) {
            m_distance = numberOption(*options.distance, "distance", conventions);
        }
        if (options.step) {
            m_step = numberOption(*options.step, "step", conventions);
        }
        if (options.at) {
            m_at = atFrequencies(*options.at, conventions);
        }
        if (m_pattern) {
            const horn::AnalysisRefusal refusal =
                horn::checkPattern(m_step, m_at ? m_at->size() : 1);
            if (refusal != horn::AnalysisRefusal::None) {
                Message why = trShared(horn::refusalText(refusal));
                why += tr(" (--step %1)", {options.step.value_or("1")});
                throw UsageError(why);
            }
        }
    }

    // --at, or else the one frequency given (the design's own, or --freq).
    const Frequencies& frequencies(std::string_view ownFrequency) {
        if (m_at) {
            return *m_at;
        }
        m_own = {{std::string(ownFrequency),
                  numberOption(std::string(ownFrequency), "at", m_conventions)}};
        return m_own;
    }

    // Why the horn cannot be analysed at one of the frequencies, or nothing when it can.
    std::optional<Message> refusal(const horn::HornShape& shape, const Frequencies& at) const {
        for (const auto& [text, frequency] : at) {
            const horn::AnalysisRefusal refusal = horn::checkAnalysis(shape, frequency, m_distance);
            if (refusal != horn::AnalysisRefusal::None) {
                Message why = trShared(horn::refusalText(refusal));
                if (refusal == horn::AnalysisRefusal::BelowCutoff ||
                    refusal == horn::AnalysisRefusal::FrequencyNotPositive) {
                    why += tr(" (--at %1)", {text});
                }
                return why;
            }
        }
        return std::nullopt;
    }

    // The horn's rows at every frequency, its own columns first, A, B and P after them.
    void write(const horn::HornShape& shape, std::vector<Field> columns, const Frequencies& at) {
        appendShapeFields(shape, m_conventions, columns);
        for (const auto& [text, frequency] : at) {
            if (m_pattern) {
                writePatterns(shape, columns, text, frequency);
            } else {
                writeFigures(shape, columns, text, frequency);
            }
        }
    }

    const NumberConventions& conventions() const { return m_conventions; }

private:
    std::optional<std::string> number(double value) const {
        return figureText(value, m_conventions);
    }

    void writePatterns(const horn::HornShape& shape, const std::vector<Field>& columns,
                       const std::string& text, double frequency) {
        const horn::HornPatterns patterns(shape, frequency, m_distance);
        const std::uint64_t rows = horn::patternRows(m_step);
        for (std::uint64_t i = 0; i < rows; ++i) {
            const double theta = horn::patternAngle(i, m_step);
            const horn::PatternLevels levels = patterns.levelsAt(theta);
            m_analysis = {{kAtColumn, text},
                          {kPatternColumns[0], number(theta)},
                          {kPatternColumns[1], number(levels.e)},
                          {kPatternColumns[2], number(levels.h)}};
            m_writer.write(columns, m_analysis);
        }
    }

    void writeFigures(const horn::HornShape& shape, const std::vector<Field>& columns,
                      const std::string& text, double frequency) {
        const horn::HornAnalysis r = horn::analyzeHorn(shape, frequency, m_distance).analysis;
        figureFields(r, text, m_conventions, m_analysis);
        m_writer.write(columns, m_analysis);
    }

    NumberConventions m_conventions;
    bool m_pattern;
    double m_distance = std::numeric_limits<double>::infinity();
    double m_step = 1.0;
    std::optional<Frequencies> m_at;
    Frequencies m_own;
    RowWriter m_writer;
    std::vector<Field> m_analysis;
};

// A column of the design that the analysis writes as well; the design's own is left out.
bool isAnalysisColumn(std::string_view name) {
    const auto named = [&](const Column& column) {
        return column.name == name;
    };
    return name == "A" || name == "B" || name == "P" || name == kAtColumn.name ||
           std::any_of(horn::kAnalysisColumns.begin(), horn::kAnalysisColumns.end(),
                       [&](const horn::AnalysisColumn& column) { return column.name == name; }) ||
           std::any_of(kPatternColumns.begin(), kPatternColumns.end(), named);
}

// The analysis of each design of a sweep or a batch, in place of its results: one row per
// frequency for every design that gives a horn. A design that gives none is reported as the
// design writers report it; a horn the analysis refuses is reported here.
class AnalysisWriter : public DesignWriter {
public:
    AnalysisWriter(const Options& options, const NumberConventions& conventions,
                   const OutputLayout& layout, BufferedSink& out, BufferedSink& err)
        : m_layout(layout)
        , m_length(flareLengthOption(options.length))
        , m_analyser(options, conventions, out)
        , m_out(out)
        , m_err(err) {}

    void writeHeader() override {
        if (m_layout.output.format == OutputFormat::Csv && m_layout.output.byteOrderMark) {
            m_out.append(kUtf8ByteOrderMark);
        }
    }

    void write(const DesignRow& row) override {
        if (row.outcome->kind != DesignOutcome::Kind::Complete) {
            return;
        }
        const Message place =
            tr(m_layout.batch ? N_("row %1: ") : N_("design %1: "), {std::to_string(row.number)});
        const horn::GeometryResult geometry = horn::hornGeometry(
            designInputs(row.inputs, m_layout.gainInDecibels, m_analyser.conventions()),
            row.outcome->design, m_length, 1.0, messageHornLanguage());
        if (!geometry.geometry) {
            refuse(tr("%1%2", {place.text(), geometryRefusal(geometry).text()}));
            return;
        }
        const horn::HornGeometry& g = *geometry.geometry;
        const horn::HornShape shape{g.a, g.b, g.A, g.B, g.flareLength};
        const Frequencies& at = m_analyser.frequencies(row.inputs[2]);
        if (const std::optional<Message> why = m_analyser.refusal(shape, at)) {
            refuse(tr("%1%2", {place.text(), why->text()}));
            return;
        }
        m_columns.clear();
        if (m_layout.batch) {
            for (std::size_t k = 0; k < m_layout.columns.size(); ++k) {
                if (!isAnalysisColumn(m_layout.columns[k])) {
                    m_columns.push_back({{m_layout.columns[k], ""}, std::string(row.fields[k])});
                }
            }
        } else {
            for (std::size_t i = 0; i < kInputCount; ++i) {
                m_columns.push_back(
                    {{inputName(i, m_layout.gainInDecibels), ""}, std::string(row.inputs[i])});
            }
        }
        m_analyser.write(shape, m_columns, at);
    }

    int status() const override { return m_refused ? kExitStopped : kExitComplete; }

private:
    void refuse(const Message& message) {
        m_refused = true;
        writeMessage(m_err, message);
        m_err.flushIfFull();
    }

    const OutputLayout& m_layout;
    horn::FlareLength m_length;
    HornAnalyser m_analyser;
    BufferedSink& m_out;
    BufferedSink& m_err;
    std::vector<Field> m_columns;
    bool m_refused = false;
};

} // namespace

bool wantsAnalysis(const Options& options) {
    return options.analyze || options.aperture || options.flare || options.at || options.distance ||
           options.pattern || options.step;
}

std::unique_ptr<DesignWriter> makeAnalysisWriter(const Options& options,
                                                 const NumberConventions& conventions,
                                                 const OutputLayout& layout, BufferedSink& out,
                                                 BufferedSink& err) {
    return std::make_unique<AnalysisWriter>(options, conventions, layout, out, err);
}

int runAnalyze(const Options& options, const NumberConventions& conventions, Environment& system,
               BufferedSink& out, BufferedSink& err) {
    checkAnalyzeOptions(options);
    if (!options.aperture && (options.input || givesManyDesigns(options, conventions))) {
        return options.input ? runBatch(options, conventions, system, out, err)
                             : runSweep(options, conventions, out, err);
    }
    horn::HornShape shape;
    std::vector<Field> columns;
    if (options.aperture) {
        const auto [A, B] = apertureSides(*options.aperture, conventions);
        shape = {numberOption(*options.a, "a", conventions),
                 numberOption(*options.b, "b", conventions), A, B,
                 numberOption(*options.flare, "flare", conventions)};
        columns = {{{"a", "mm"}, *options.a}, {{"b", "mm"}, *options.b}};
    } else {
        const SizedHorn sized = sizedHorn(options, conventions, flareLengthOption(options.length),
                                          1.0, "--analyze", N_("nothing analysed"), err);
        if (!sized.geometry) {
            return sized.status;
        }
        const horn::HornGeometry& g = *sized.geometry;
        shape = {g.a, g.b, g.A, g.B, g.flareLength};
        const bool inDecibels = options.gainDb.has_value();
        columns = {
            {{"a", "mm"}, *options.a},
            {{"b", "mm"}, *options.b},
            {{"freq", "GHz"}, *options.freq},
            {{inDecibels ? "gain_db" : "gain", ""}, inDecibels ? *options.gainDb : *options.gain}};
    }
    HornAnalyser analyser(options, conventions, out);
    const Frequencies& at = analyser.frequencies(options.at ? *options.at : *options.freq);
    // Every frequency is checked before any row is written: a refusal is one line, status 1.
    if (const std::optional<Message> why = analyser.refusal(shape, at)) {
        throw UsageError(options.aperture ? *why : tr("the sized horn: %1", {why->text()}));
    }
    if (options.format == OutputFormat::Csv && options.bom) {
        out.append(kUtf8ByteOrderMark);
    }
    analyser.write(shape, columns, at);
    return kExitComplete;
}

} // namespace varnoke::cli

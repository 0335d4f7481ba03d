/*
 * Analyses horns at a list of frequencies and writes figures or pattern levels for them.
 * runAnalyze handles one horn, given or sized; analysisWriters supplies the writer that a sweep or
 * batch uses for its designs. Both go through HornAnalyser, which reads the options once and is
 * then called in a fixed order: start before the first row, and for a horn frequencies, refusal
 * and write. write relies on refusal having accepted the horn. A refused horn ends runAnalyze with
 * an exception, while a sweep or batch reports it and goes on.
 */
#include "cli/analyze_command.h"

#include "cli/design_report.h"
#include "cli/horn_inputs.h"
#include "cli/notes.h"

#include "tables/analysis_rows.h"
#include "tables/decimal_range.h"

#include "horn/dish_feed.h"
#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"
#include "horn/horn_jobs.h"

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
namespace {

using tables::appendShapeFields;
using tables::Column;
using tables::DesignOutcome;
using tables::DesignRow;
using tables::DesignWriter;
using tables::Field;
using tables::figureFields;
using tables::Frequencies;
using tables::frequenciesOf;
using tables::inputName;
using tables::kAtColumn;
using tables::kInputCount;
using tables::kPatternColumns;
using tables::OutputLayout;
using tables::RangeError;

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
    // Reads the options once for the whole run, so a bad number or step stops it before a row is
    // written. Options left out keep the members' defaults: an infinite distance and a step of 1.
    HornAnalyser(const Options& options, const NumberConventions& conventions,
                 tables::OutputDescription output, BufferedSink& out)
        : m_conventions(conventions)
        , m_pattern(options.pattern)
        , m_writer(std::move(output), out) {
        if (options.distance) {
            m_distance = numberOption(*options.distance, "distance", conventions);
        }
        if (options.step) {
            m_step = numberOption(*options.step, "step", conventions);
        }
        if (options.at) {
            m_at = atFrequencies(*options.at, conventions);
        }
        if (options.dish) {
            m_dish = numberOption(*options.dish, "dish", conventions);
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // ratios.
            if (!(*m_dish > 0.0)) {
                throw Refusal(hornText(horn::jobRefusalText(horn::JobRefusal::FocalRatioNotPositive,
                                                            {}, messageHornLanguage())));
            }
        }
        if (m_pattern) {
            // The check takes the number of frequencies as well as the step, so m_at has to be
            // filled before this. Without --at a horn has its one own frequency, hence 1.
            const horn::AnalysisRefusal refusal =
                horn::checkPattern(m_step, m_at ? m_at->size() : 1);
            if (refusal != horn::AnalysisRefusal::None) {
                Message why = trShared(horn::refusalText(refusal));
                // The fallback text "1" mirrors the default of m_step; change the two together.
                why += tr(" (--step %1)", {options.step.value_or("1")});
                throw Refusal(why);
            }
        }
    }

    // --at, or else the one frequency given (the design's own, or --freq).
    const Frequencies& frequencies(std::string_view ownFrequency) {
        // With --at the design's own frequency is not used, and its text is not read as a number.
        if (m_at) {
            return *m_at;
        }
        return own(ownFrequency, numberOption(std::string(ownFrequency), "at", m_conventions));
    }
    // The same for a design whose frequency has been read already: a batch's row, a sweep's.
    const Frequencies& frequencies(std::string_view ownFrequency, double value) {
        return m_at ? *m_at : own(ownFrequency, value);
    }

    // Why the horn cannot be analysed at one of the frequencies, or nothing when it can.
    std::optional<Message> refusal(const horn::HornShape& shape, const Frequencies& at) const {
        for (const auto& [text, frequency] : at) {
            const horn::AnalysisRefusal refusal = horn::checkAnalysis(shape, frequency, m_distance);
            if (refusal != horn::AnalysisRefusal::None) {
                Message why = trShared(horn::refusalText(refusal));
                // With several frequencies in the list, the text as typed tells which one these
                // two reasons are about.
                if (refusal == horn::AnalysisRefusal::BelowCutoff ||
                    refusal == horn::AnalysisRefusal::FrequencyNotPositive) {
                    why += tr(" (--at %1)", {text});
                }
                return why;
            }
            if (m_dish) {
                // Computed here for its refusal alone; writeFigures works the figures out again
                // for the row.
                const horn::DishResult dish = horn::dishFigures(shape, frequency, *m_dish);
                if (dish.refusal != horn::JobRefusal::None) {
                    return hornText(
                        horn::jobRefusalText(dish.refusal, dish.reach, messageHornLanguage()));
                }
            }
        }
        // A second pass, so notes appear only once the whole list is accepted: a horn refused at
        // its third frequency leaves no notes about the first two.
        for (const auto& [text, frequency] : at) {
            noteAnalysedFrequency(shape.a, shape.b, text, frequency, m_conventions);
        }
        return std::nullopt;
    }

    // The horn's rows at every frequency, its own columns first, A, B and P added after them.
    void write(const horn::HornShape& shape, std::vector<Field>& columns, const Frequencies& at) {
        // The caller's own vector grows by these columns, so it has to be filled afresh for the
        // next horn; otherwise A, B and P would pile up.
        appendShapeFields(shape, columns);
        m_writer.setHorn(columns);
        for (const auto& [text, frequency] : at) {
            if (m_pattern) {
                writePatterns(shape, text, frequency);
            } else {
                writeFigures(shape, text, frequency);
            }
        }
    }

    const NumberConventions& conventions() const { return m_conventions; }

    // What comes before the first row: the byte-order mark, where asked for.
    void start() { m_writer.start(); }

private:
    // The one frequency of m_own, its text kept in the string of the row before.
    const Frequencies& own(std::string_view text, double value) {
        // The next call overwrites m_own, so the reference returned serves one design at a time.
        // Assigning into the existing string can reuse its storage.
        m_own.resize(1);
        m_own[0].first.assign(text);
        m_own[0].second = value;
        return m_own;
    }

    void writePatterns(const horn::HornShape& shape, const std::string& text, double frequency) {
        const horn::HornPatterns patterns(shape, frequency, m_distance);
        const std::uint64_t rows = horn::patternRows(m_step);
        for (std::uint64_t i = 0; i < rows; ++i) {
            const double theta = horn::patternAngle(i, m_step);
            const horn::PatternLevels levels = patterns.levelsAt(theta);
            m_analysis = {{kAtColumn, text},
                          {kPatternColumns[0], theta},
                          {kPatternColumns[1], levels.e},
                          {kPatternColumns[2], levels.h}};
            m_writer.write(m_analysis);
        }
    }

    void writeFigures(const horn::HornShape& shape, const std::string& text, double frequency) {
        // Takes the analysis with no check here, which is why refusal must have accepted this
        // shape and frequency first.
        const horn::HornAnalysis r = horn::analyzeHorn(shape, frequency, m_distance).analysis;
        figureFields(r, text, m_analysis);
        if (m_dish) {
            tables::appendDishFields(horn::dishFigures(shape, frequency, *m_dish).figures,
                                     m_analysis);
        }
        m_writer.write(m_analysis);
    }

    NumberConventions m_conventions;
    bool m_pattern;
    double m_distance = std::numeric_limits<double>::infinity();
    double m_step = 1.0;
    std::optional<Frequencies> m_at;
    // --dish: the focal ratio of the dish whose figures follow the analysis's.
    std::optional<double> m_dish;
    Frequencies m_own;
    tables::AnalysisRowWriter m_writer;
    std::vector<Field> m_analysis;
};

// A column of the design that the analysis writes as well; the design's own is left out.
bool isAnalysisColumn(std::string_view name) {
    const auto named = [&](const Column& column) {
        return column.name == name;
    };
    // Pattern and dish names count whether or not --pattern or --dish is given, so such a column
    // of a batch is dropped either way. Names are compared exactly, case included: the test for
    // "A" does not catch "a".
    return name == "A" || name == "B" || name == "P" || name == kAtColumn.name ||
           std::any_of(horn::kAnalysisColumns.begin(), horn::kAnalysisColumns.end(),
                       [&](const horn::AnalysisColumn& column) { return column.name == name; }) ||
           std::any_of(kPatternColumns.begin(), kPatternColumns.end(), named) ||
           std::any_of(horn::kDishColumns.begin(), horn::kDishColumns.end(),
                       [&](const horn::DishColumn& column) { return column.name == name; });
}

// The analysis of each design of a sweep or a batch, in place of its results: one row per
// frequency for every design that gives a horn. A design that gives none is reported as the
// design writers report it; a horn the analysis refuses is reported here.
class AnalysisWriter : public DesignWriter {
public:
    // Works out once which of the layout's columns pass through. m_kept holds positions, not
    // names, because write uses the same position in row.fields.
    AnalysisWriter(const Options& options, const NumberConventions& conventions,
                   const OutputLayout& layout, BufferedSink& out, BufferedSink& err)
        : m_layout(layout)
        , m_length(flareLengthOption(options.length))
        , m_analyser(options, conventions, layout.output, out)
        , m_err(err) {
        for (std::size_t k = 0; k < m_layout.columns.size(); ++k) {
            if (!isAnalysisColumn(m_layout.columns[k])) {
                m_kept.push_back(k);
            }
        }
    }

    void writeHeader() override { m_analyser.start(); }

    void write(const DesignRow& row) override {
        // Skipped without setting m_refused, so such a design does not change this writer's
        // status; runBatch passes the same row to its report as well.
        if (row.outcome->kind != DesignOutcome::Kind::Complete) {
            return;
        }
        const horn::GeometryResult geometry = designHornOf(row, m_length, m_language);
        if (!geometry.geometry) {
            refuse(row, geometryRefusal(geometry));
            return;
        }
        const horn::HornGeometry& g = *geometry.geometry;
        const horn::HornShape shape{g.a, g.b, g.A, g.B, g.flareLength};
        // Position 2 is the frequency among the inputs. Its text goes into the rows as given,
        // while the number comes from the outcome, where it has been read already.
        const Frequencies& at = m_analyser.frequencies(row.inputs[2], row.outcome->inputs.freq);
        if (const std::optional<Message> why = m_analyser.refusal(shape, at)) {
            refuse(row, *why);
            return;
        }
        // HornAnalyser::write added A, B and P for the previous horn, so the vector is emptied
        // before it is refilled.
        m_columns.clear();
        if (m_layout.batch) {
            for (const std::size_t k : m_kept) {
                m_columns.push_back({{m_layout.columns[k], ""}, row.fields[k]});
            }
        } else {
            for (std::size_t i = 0; i < kInputCount; ++i) {
                m_columns.push_back({{inputName(i, m_layout.gainInDecibels), ""}, row.inputs[i]});
            }
        }
        m_analyser.write(shape, m_columns, at);
    }

    // One refused horn is enough for the stopped status, even when other designs were written.
    // runBatch returns it only when its own report is complete.
    int status() const override { return m_refused ? kExitStopped : kExitComplete; }
    // The rows carry the analysis in place of the results; runBatch hands this answer to its
    // DesignEvaluator.
    bool writesResults() const override { return false; }

private:
    // The row's place before why, as "row 3: " or "design 3: ".
    void refuse(const DesignRow& row, const Message& why) {
        const Message place =
            tr(m_layout.batch ? N_("row %1: ") : N_("design %1: "), {std::to_string(row.number)});
        m_refused = true;
        writeMessage(m_err, tr("%1%2", {place.text(), why.text()}));
        m_err.flushIfFull();
    }

    // Held by reference, so the layout has to outlive the writer; runBatch keeps it in its header
    // for the whole batch.
    const OutputLayout& m_layout;
    horn::FlareLength m_length;
    horn::Language m_language = messageHornLanguage();
    HornAnalyser m_analyser;
    BufferedSink& m_err;
    // A batch's columns that its rows pass through, the design's own.
    std::vector<std::size_t> m_kept;
    std::vector<Field> m_columns;
    bool m_refused = false;
};

} // namespace

tables::DesignWriterMaker analysisWriters(const Options& options,
                                          const NumberConventions& conventions, BufferedSink& out,
                                          BufferedSink& err) {
    // Options and sinks are captured by reference, so they must still exist when the maker is
    // called, and the sinks for as long as its writer is used. The conventions are copied.
    return [&options, conventions, &out, &err](const OutputLayout& layout) {
        return std::make_unique<AnalysisWriter>(options, conventions, layout, out, err);
    };
}

int runAnalyze(const Options& options, const NumberConventions& conventions, BufferedSink& out,
               BufferedSink& err) {
    horn::HornShape shape;
    std::vector<Field> columns;
    if (options.aperture) {
        shape = givenHorn(options, conventions);
        columns = {{{"a", "mm"}, *options.a}, {{"b", "mm"}, *options.b}};
    } else {
        const SizedHorn sized = sizedHorn(options, conventions, flareLengthOption(options.length),
                                          1.0, "--analyze", N_("nothing analysed"), err);
        // The sizing gave no horn: its status is passed on and no row is written.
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
    HornAnalyser analyser(options, conventions,
                          {.format = options.format,
                           .delimiter = csvDelimiter(options, conventions),
                           .byteOrderMark = options.bom,
                           .decimalSeparator = conventions.decimalSeparator},
                          out);
    // When --at is given this text is ignored, and passing it avoids dereferencing a freq that may
    // be absent. Without --at, freq must be set, also for a horn given by its aperture.
    const Frequencies& at = analyser.frequencies(options.at ? *options.at : *options.freq);
    // Every frequency is checked before any row is written: a refusal is one line, status 1.
    if (const std::optional<Message> why = analyser.refusal(shape, at)) {
        // The prefix tells the user that the refusal concerns the computed horn, not dimensions
        // they typed.
        throw Refusal(options.aperture ? *why : tr("the sized horn: %1", {why->text()}));
    }
    // Called after the check, so a refused run writes nothing to the output, not even the
    // byte-order mark.
    analyser.start();
    analyser.write(shape, columns, at);
    return kExitComplete;
}

} // namespace varnoke::cli

// The Calculate command for the web page. The page cannot wait inside a call for a <dialog> to
// be dismissed, so its view answers the command from the texts the fields held at the click and
// records what the command does; the page then plays the record back, box by box, in order.
// Beside it, what the page's 导出 section needs from the horn library: the standard waveguides
// and the files, the same bytes varnoke-calc --export writes; and what its 性能分析 section needs:
// the analysis of the design's horn across a band, its patterns, and the CSV varnoke-calc
// --analyze writes for it.

#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "calc/design_view.h"
#include "calc/dimensioning.h"
#include "calc/result_names.h"
#include "horn/dish_feed.h"
#include "horn/export.h"
#include "horn/guide_band.h"
#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"
#include "horn/portable_math.h"
#include "horn/waveguides.h"
#include "i18n/messages.h"
#include "tables/analysis_rows.h"
#include "tables/blanks.h"
#include "tables/decimal_range.h"
#include "tables/job_inputs.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace varnoke {
namespace {

using emscripten::val;

std::string fieldName(FieldId field) {
    return "Text" + std::to_string(static_cast<int>(field));
}

std::string_view iconName(MessageIcon icon) {
    return icon == MessageIcon::Exclamation ? "exclamation" : "information";
}

class PageView final : public DesignView {
public:
    explicit PageView(std::array<std::string, kHornInputCount> inputs)
        : m_inputs(std::move(inputs)) {}

    std::string fieldText(FieldId field) const override {
        for (std::size_t i = 0; i < kHornInputCount; ++i) {
            if (kInputColumns[i].field == field) {
                return m_inputs[i];
            }
        }
        return {};
    }

    void setFieldText(FieldId field, std::string_view text) override {
        val step = val::object();
        step.set("kind", "write");
        step.set("field", fieldName(field));
        step.set("text", std::string(text));
        m_steps.call<void>("push", step);
    }

    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override {
        val step = val::object();
        step.set("kind", "message");
        step.set("prompt", std::string(prompt));
        step.set("title", std::string(title));
        step.set("icon", std::string(iconName(icon)));
        m_steps.call<void>("push", step);
    }

    val steps() const { return m_steps; }

private:
    std::array<std::string, kHornInputCount> m_inputs;
    val m_steps = val::array();
};

NumberConventions readConventions(const val& given) {
    NumberConventions conventions;
    conventions.decimalSeparator = given["decimalSeparator"].as<std::string>();
    conventions.groupSeparator = given["groupSeparator"].as<std::string>();
    conventions.zeroDigit = given["zeroDigit"].as<std::string>();
    conventions.primaryGroupSize = given["primaryGroupSize"].as<int>();
    conventions.secondaryGroupSize = given["secondaryGroupSize"].as<int>();
    return conventions;
}

// texts: the input texts in kInputColumns' order; conventions: an object with the members of
// NumberConventions. Returns the steps: {kind: "write", field, text} and
// {kind: "message", prompt, title, icon}.
val calculate(const val& texts, const val& conventions) {
    std::array<std::string, kHornInputCount> inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = texts[i].as<std::string>();
    }
    PageView view(std::move(inputs));
    runCalculation(view, readConventions(conventions));
    return view.steps();
}

// The four inputs as the Calculate command reads them, or nothing where one is no number.
std::optional<HornInputs> readInputs(const val& texts, const NumberConventions& conventions) {
    std::array<double, kHornInputCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<double> value =
            readNumericText(texts[i].as<std::string>(), conventions);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return hornInputs(values);
}

// The hint beside the design's inputs, in Chinese as the page is: what varnoke-calc notes of
// them, a side of zero or less or a frequency outside the band in which the guide carries TE10
// alone, with that band; "" for none, and for texts that are not all numbers.
std::string designHint(const val& texts, const val& conventions) {
    const NumberConventions given = readConventions(conventions);
    std::array<double, 3> values{};
    std::array<std::string, 3> shown;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string text = texts[i].as<std::string>();
        const std::optional<double> value = readNumericText(text, given);
        if (!value) {
            return {};
        }
        values[i] = *value;
        shown[i] = std::string(tables::trimBlanks(text));
    }
    const auto [a, b, freq] = values;
    const MessageLanguageScope chinese("zh");
    if (!(a > 0.0 && b > 0.0)) {
        const bool aSide = !(a > 0.0);
        return tr("note: %1", {sideNotPositive(aSide ? "a" : "b", shown[aSide ? 0 : 1]).text()})
            .text();
    }
    const horn::BandPlace place = horn::bandPlace(a, b, freq);
    if (place == horn::BandPlace::Inside) {
        return {};
    }
    const horn::GuideBand band = horn::guideBand(a, b);
    return tr("note: %1",
              {outsideGuideBand(place == horn::BandPlace::BelowCutoff, shown[2], shown[0], shown[1],
                                horn::bandEdgeText(band.low, given.decimalSeparator),
                                horn::bandEdgeText(band.high, given.decimalSeparator),
                                horn::nextModeName(band.next))
                   .text()})
        .text();
}

// Whether the Calculate command reaches all seven results for these texts: only then does the
// page offer the files.
bool designComplete(const val& texts, const val& conventions) {
    const std::optional<HornInputs> inputs = readInputs(texts, readConventions(conventions));
    return inputs && designHorn(*inputs).resultsDone == kHornResultCount;
}

// The standard waveguides, largest first: {eia, iec, bj, a, b, low, high}, the numbers written
// in the browser's conventions as the fields show them.
val waveguideList(const val& conventions) {
    const NumberConventions given = readConventions(conventions);
    val list = val::array();
    for (const horn::Waveguide& guide : horn::waveguides()) {
        val entry = val::object();
        entry.set("eia", std::string(guide.eia));
        entry.set("iec", std::string(guide.iec));
        entry.set("bj", std::string(guide.bj));
        entry.set("a", formatNumber(guide.a, given));
        entry.set("b", formatNumber(guide.b, given));
        entry.set("low", formatNumber(guide.lowGHz, given));
        entry.set("high", formatNumber(guide.highGHz, given));
        list.call<void>("push", entry);
    }
    return list;
}

template <typename Value>
Value chosen(std::optional<Value> (*lookup)(std::string_view), const val& choices,
             const char* name) {
    const std::optional<Value> value = lookup(choices[name].as<std::string>());
    if (!value) {
        throw std::invalid_argument(std::string("no such ") + name);
    }
    return *value;
}

// A Uint8Array of the bytes: the view lives in the module's memory, the new array is the page's
// own copy.
val bytesOf(const std::string& bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const unsigned char*>(bytes.data())));
}

// The file for the design of the four texts. choices: {kind, length, page, wall, tabs}, the
// names varnoke-calc's options take and the wall's and tabs' texts as typed. Returns {bytes}, a
// Uint8Array; {invalid: "wall" or "tabs"} for a text that is no thickness or width; or
// {refusal}, the text of why the design has no horn that can be built. The template's labels
// are Chinese, as the page is.
val exportFile(const val& texts, const val& conventions, const val& choices) {
    const NumberConventions given = readConventions(conventions);
    val answer = val::object();
    const std::optional<double> wall = readNumericText(choices["wall"].as<std::string>(), given);
    if (!wall || !horn::isWallThickness(*wall)) {
        answer.set("invalid", "wall");
        return answer;
    }
    const std::optional<double> tabs = readNumericText(choices["tabs"].as<std::string>(), given);
    if (!tabs || !horn::isTabWidth(*tabs)) {
        answer.set("invalid", "tabs");
        return answer;
    }
    const std::optional<HornInputs> inputs = readInputs(texts, given);
    const HornDesign design = inputs ? designHorn(*inputs) : HornDesign{};
    const horn::GeometryResult geometry = horn::hornGeometry(
        inputs.value_or(HornInputs{}), design, chosen(horn::flareLengthNamed, choices, "length"),
        *wall, horn::Language::Chinese);
    if (!geometry.geometry) {
        answer.set("refusal", geometry.refusalText);
        return answer;
    }
    const horn::ExportResult exported =
        horn::exportHorn(chosen(horn::exportKindNamed, choices, "kind"), *geometry.geometry,
                         {.page = chosen(horn::pageNamed, choices, "page"),
                          .language = horn::Language::Chinese,
                          .tabs = *tabs},
                         horn::Language::Chinese);
    if (exported.refusal != horn::Refusal::None) {
        answer.set("refusal", exported.refusalText);
        return answer;
    }
    answer.set("bytes", bytesOf(exported.bytes));
    return answer;
}

// The inputs and the results as the core's tables list them: {name, unit, field}, field being
// the id of the page's element, which is the window's control name.
template <typename Column, std::size_t N> val columnList(const std::array<Column, N>& columns) {
    val list = val::array();
    for (const Column& column : columns) {
        val entry = val::object();
        entry.set("name", std::string(column.name));
        entry.set("unit", std::string(column.unit));
        entry.set("field", fieldName(column.field));
        list.call<void>("push", entry);
    }
    return list;
}

val inputFields() {
    return columnList(kInputColumns);
}

val resultFields() {
    return columnList(kResultColumns);
}

// The band and distance fields are read as varnoke-calc reads --at and --distance, so that the
// CSV is its output for the same texts.
NumberConventions scriptConventions() {
    NumberConventions conventions;
    conventions.groupSeparator = "";
    return conventions;
}

// The most frequencies a band may hold: enough for any plot, few enough to redraw at once.
constexpr std::uint64_t kMostBandPoints = 2000;
constexpr double kBandLow = 1.25; // the TE10 band, in multiples of the cut-off
constexpr double kBandHigh = 1.9;
constexpr double kPatternStep = 0.5; // degrees
constexpr double kWidestAngle = 90.0;

// The horn of the design the four texts give, read as the Calculate command reads them, when
// it reaches all seven results.
std::optional<horn::HornShape> designShape(const val& texts, const NumberConventions& conventions) {
    const std::optional<HornInputs> read = readInputs(texts, conventions);
    if (!read) {
        return std::nullopt;
    }
    const HornInputs& inputs = *read;
    const HornDesign design = designHorn(inputs);
    if (design.resultsDone != kHornResultCount) {
        return std::nullopt;
    }
    const horn::GeometryResult geometry =
        horn::hornGeometry(inputs, design, horn::FlareLength::Design, 1.0);
    if (!geometry.geometry) {
        return std::nullopt;
    }
    const horn::HornGeometry& g = *geometry.geometry;
    return horn::HornShape{g.a, g.b, g.A, g.B, g.flareLength};
}

// A round step that cuts the band into 50 to 100 pieces, as m·10^k with m 1, 2 or 5: the
// band's ends are then short decimals, START:STOP:STEP.
// Nothing where the feed is so small or large that the band's ends are beyond short decimals.
std::optional<std::string> defaultBand(double a) {
    const double cutoff = horn::kSpeedOfLightMmGHz / (2.0 * a);
    const double width = (kBandHigh - kBandLow) * cutoff;
    if (!(width > 1e-6 && width < 1e9)) {
        return std::nullopt;
    }
    int exponent = static_cast<int>(std::floor(std::log10(width / 100.0)));
    int mantissa = 1;
    for (const int m : {1, 2, 5, 10}) {
        if (width / (m * std::pow(10.0, exponent)) <= 100.0) {
            mantissa = m;
            break;
        }
    }
    if (mantissa == 10) {
        mantissa = 1;
        ++exponent;
    }
    const double step = mantissa * std::pow(10.0, exponent);
    const auto low = static_cast<long long>(std::ceil(kBandLow * cutoff / step));
    const auto high = static_cast<long long>(std::floor(kBandHigh * cutoff / step));
    // units·m·10^exponent as a plain decimal.
    const auto decimal = [&](long long units) {
        std::string digits = std::to_string(units * mantissa);
        if (exponent >= 0) {
            return digits + std::string(static_cast<std::size_t>(exponent), '0');
        }
        const auto places = static_cast<std::size_t>(-exponent);
        if (digits.size() <= places) {
            digits.insert(0, places - digits.size() + 1, '0');
        }
        digits.insert(digits.size() - places, ".");
        while (digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.back() == '.') {
            digits.pop_back();
        }
        return digits;
    };
    return decimal(low) + ":" + decimal(high) + ":" + decimal(1);
}

// For the four texts of a calculation: {band, frequency}, the default band of the design's feed
// and the design frequency in GHz, when the design reaches all seven results; null otherwise.
val analysisDefaults(const val& texts, const val& conventions) {
    const std::optional<horn::HornShape> shape = designShape(texts, readConventions(conventions));
    const std::optional<std::string> band = shape ? defaultBand(shape->a) : std::nullopt;
    if (!band) {
        return val::null();
    }
    val defaults = val::object();
    defaults.set("band", *band);
    defaults.set("frequency",
                 *readNumericText(texts[2].as<std::string>(), readConventions(conventions)));
    return defaults;
}

val numbers(const std::vector<double>& values) {
    val array = val::array();
    for (const double value : values) {
        array.call<void>("push", value);
    }
    return array;
}

// Both planes' patterns from 0 to the widest angle at the plots' step, as result.theta, .e, .h.
void setPatterns(val& result, const horn::HornPatterns& patterns, double widest) {
    std::vector<double> theta;
    std::vector<double> e;
    std::vector<double> h;
    for (int i = 0; i * kPatternStep <= widest; ++i) {
        const horn::PatternLevels levels = patterns.levelsAt(i * kPatternStep);
        theta.push_back(i * kPatternStep);
        e.push_back(levels.e);
        h.push_back(levels.h);
    }
    result.set("theta", numbers(theta));
    result.set("e", numbers(e));
    result.set("h", numbers(h));
}

val failure(const std::string& field, const std::string& why) {
    val result = val::object();
    result.set("invalid", field);
    result.set("why", why);
    return result;
}

// What the band and distance fields give for the design's horn, after the checks of
// varnoke-calc --analyze --at BAND --distance MM.
struct AnalysisRequest {
    horn::HornShape shape;
    double distance = std::numeric_limits<double>::infinity();
    tables::Frequencies band;
    val failure = val::undefined();
};

// {invalid: "band" or "distance", why} for a field that cannot be read or a horn the analysis
// refuses there; the texts in varnoke-calc's words, in Chinese as the page is.
AnalysisRequest readRequest(const horn::HornShape& shape, const std::string& bandText,
                            const std::string& distanceText) {
    const MessageLanguageScope chinese("zh");
    AnalysisRequest request;
    request.shape = shape;
    const NumberConventions script = scriptConventions();
    if (!distanceText.empty()) {
        const std::optional<double> value = readNumericText(distanceText, script);
        if (!value) {
            request.failure = failure("distance", notANumber("'" + distanceText + "'").text());
            return request;
        }
        request.distance = *value;
    }
    try {
        request.band = tables::frequenciesOf(bandText, script, kMostBandPoints);
    } catch (const tables::RangeError& error) {
        request.failure = failure("band", error.what());
        return request;
    }
    for (const auto& [text, value] : request.band) {
        const horn::AnalysisRefusal refusal = horn::checkAnalysis(shape, value, request.distance);
        if (refusal != horn::AnalysisRefusal::None) {
            const bool atDistance = refusal == horn::AnalysisRefusal::DistanceNotPositive ||
                                    refusal == horn::AnalysisRefusal::DistanceTooShort;
            request.failure = failure(atDistance ? "distance" : "band",
                                      trShared(horn::refusalText(refusal)).text() +
                                          (atDistance ? std::string() : "（" + text + " GHz）"));
            return request;
        }
    }
    return request;
}

// The analysis the section draws for the design of the four texts: the directivity across the
// band {bandFreq, bandDbi}, and at the design frequency the patterns {theta, e, h} and the
// table [{name, unit, text}]. {invalid, why} as readRequest says, or {invalid: "freq", why}
// where the horn cannot be analysed at the design frequency; null for a design that does not
// reach all seven results.
val analyse(const val& texts, const val& conventions, const std::string& bandText,
            const std::string& distanceText) {
    const NumberConventions given = readConventions(conventions);
    const std::optional<horn::HornShape> shape = designShape(texts, given);
    if (!shape) {
        return val::null();
    }
    const AnalysisRequest request = readRequest(*shape, bandText, distanceText);
    if (!request.failure.isUndefined()) {
        return request.failure;
    }
    std::vector<double> bandFreq;
    std::vector<double> bandDbi;
    for (const auto& [text, value] : request.band) {
        bandFreq.push_back(value);
        bandDbi.push_back(horn::decibelsOf(horn::directivity(*shape, value, request.distance)));
    }
    val result = val::object();
    result.set("bandFreq", numbers(bandFreq));
    result.set("bandDbi", numbers(bandDbi));

    // The design frequency as the calculation read it; the table writes it as typed.
    const std::string designFrequency = texts[2].as<std::string>();
    const double at = *readNumericText(designFrequency, given);
    if (const horn::AnalysisRefusal refusal = horn::checkAnalysis(*shape, at, request.distance);
        refusal != horn::AnalysisRefusal::None) {
        // A distance too short is the distance's; anything else the design frequency's, which
        // the design's inputs give (below the cut-off, say), never the distance's.
        const MessageLanguageScope chinese("zh");
        const bool atDistance = refusal == horn::AnalysisRefusal::DistanceNotPositive ||
                                refusal == horn::AnalysisRefusal::DistanceTooShort;
        return failure(atDistance ? "distance" : "freq",
                       trShared(horn::refusalText(refusal)).text() +
                           (atDistance ? std::string() : "（" + designFrequency + " GHz）"));
    }
    std::vector<tables::Field> figures;
    tables::figureFields(horn::analyzeHorn(*shape, at, request.distance).analysis, designFrequency,
                         figures);
    // In Chinese, as the page is; the CSV's column beside each, which 下载 CSV names it by.
    const MessageLanguageScope chinese("zh");
    val table = val::array();
    for (const tables::Field& field : figures) {
        const auto [label, unit] = tables::figureLabel(field.column);
        val row = val::object();
        row.set("name", label);
        row.set("column", std::string(field.column.name));
        row.set("unit", std::string(unit));
        row.set("text", tables::fieldText(field, scriptConventions()));
        table.call<void>("push", row);
    }
    result.set("table", table);
    setPatterns(result, horn::HornPatterns(*shape, at, request.distance), kWidestAngle);
    return result;
}

// {csv}: what varnoke-calc --a --b --freq --gain (the four texts) --analyze --at BAND
// [--distance MM] --format csv writes; {invalid, why} or null as for analyse.
val analysisCsv(const val& texts, const val& conventions, const std::string& bandText,
                const std::string& distanceText) {
    const std::optional<horn::HornShape> shape = designShape(texts, readConventions(conventions));
    if (!shape) {
        return val::null();
    }
    const AnalysisRequest request = readRequest(*shape, bandText, distanceText);
    if (!request.failure.isUndefined()) {
        return request.failure;
    }
    const NumberConventions script = scriptConventions();
    std::vector<std::string> inputTexts;
    std::vector<tables::Field> hornFields;
    for (std::size_t i = 0; i < kInputColumns.size(); ++i) {
        inputTexts.push_back(texts[i].as<std::string>());
    }
    for (std::size_t i = 0; i < kInputColumns.size(); ++i) {
        hornFields.push_back({{kInputColumns[i].name, ""}, inputTexts[i]});
    }
    tables::appendShapeFields(*shape, hornFields);
    std::vector<tables::Field> figures;
    std::string csv;
    for (const auto& [text, value] : request.band) {
        tables::figureFields(horn::analyzeHorn(*shape, value, request.distance).analysis, text,
                             figures);
        if (csv.empty()) {
            csv = tables::csvLine(hornFields, figures, ',', true, script);
        }
        csv += tables::csvLine(hornFields, figures, ',', false, script);
    }
    val result = val::object();
    result.set("csv", csv);
    return result;
}

// --- 按用途设计: a horn sized for a job, as varnoke-calc --exact, --beamwidth or --dish sizes it
// ---

// A job's horn is analysed in the far field, as varnoke-calc analyses it.
constexpr double kFarField = std::numeric_limits<double>::infinity();

// The page's job: the kind, its inputs' texts in the order tables::jobInputs gives them (a, b
// and freq the window's), whether the level is left at half power, and the phase constants.
struct PageJob {
    tables::JobKind kind = tables::JobKind::Exact;
    std::vector<tables::JobInput> inputs;
    std::vector<std::string> texts;
    bool defaultLevel = false;
    horn::PhaseConstants phase;
    tables::JobValues values;
    horn::JobOutcome outcome;
    val failure = val::undefined();
};

std::optional<tables::JobKind> jobKindNamed(const std::string& name) {
    if (name == "exact") {
        return tables::JobKind::Exact;
    }
    if (name == "beamwidths") {
        return tables::JobKind::Beamwidths;
    }
    if (name == "dish") {
        return tables::JobKind::Dish;
    }
    return std::nullopt;
}

// windowTexts: the window's a, b and freq as typed; job: {kind: "exact", "beamwidths" or
// "dish", texts: the job's own inputs as typed (gain or gain_db; beamwidth_e, beamwidth_h,
// level; or f_over_d, taper), gainInDecibels, phase: [s, t]}. An empty level is half power, an
// empty taper 10 dB, and "best" the dish's best feed; empty phase constants are s* and t*.
// Numbers are read in the browser's conventions, as the window reads its fields.
// failure: {invalid: the input's column name, why} for a text that is no number, or {refusal}.
PageJob readJob(const val& windowTexts, const NumberConventions& given, const val& job) {
    PageJob read;
    const std::optional<tables::JobKind> kind = jobKindNamed(job["kind"].as<std::string>());
    if (!kind) {
        throw std::invalid_argument("no such job");
    }
    read.kind = *kind;
    const bool inDecibels = read.kind == tables::JobKind::Exact && job["gainInDecibels"].as<bool>();
    read.inputs = tables::jobInputs(read.kind, inDecibels);
    for (std::size_t i = 0; i < 3; ++i) {
        read.texts.push_back(windowTexts[i].as<std::string>());
    }
    const val texts = job["texts"];
    for (std::size_t i = 3; i < read.inputs.size(); ++i) {
        std::string text = texts[i - 3].as<std::string>();
        const std::string_view name = read.inputs[i].column.name;
        if ((name == "level" || name == "taper") && tables::trimBlanks(text).empty()) {
            // As varnoke-calc writes a level or taper it was not given.
            read.defaultLevel = name == "level";
            text = tables::defaultJobText(name, scriptConventions());
        }
        read.texts.push_back(std::move(text));
    }
    const MessageLanguageScope chinese("zh");
    const std::array<std::string, 2> phase = {job["phase"][0].as<std::string>(),
                                              job["phase"][1].as<std::string>()};
    read.phase = horn::optimumPhaseConstants();
    if (read.kind == tables::JobKind::Exact &&
        !(tables::trimBlanks(phase[0]).empty() && tables::trimBlanks(phase[1]).empty())) {
        const std::array<const char*, 2> names = {"phase_s", "phase_t"};
        std::array<double, 2> values{};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::optional<double> value = readNumericText(phase[i], given);
            if (!value) {
                read.failure = failure(names[i], notANumber("'" + phase[i] + "'").text());
                return read;
            }
            values[i] = *value;
        }
        read.phase = {values[0], values[1]};
    }
    const std::vector<std::string_view> views(read.texts.begin(), read.texts.end());
    if (const std::optional<std::size_t> bad = tables::readJobValues(
            read.kind, views, inDecibels, read.defaultLevel, given, read.values)) {
        read.failure = failure(std::string(read.inputs[*bad].column.name),
                               notANumber("'" + read.texts[*bad] + "'").text());
        return read;
    }
    read.outcome = tables::sizeJob(read.kind, read.values, read.phase);
    if (read.outcome.refusal != horn::JobRefusal::None) {
        read.failure = val::object();
        read.failure.set("refusal", horn::jobRefusalText(read.outcome, horn::Language::Chinese));
    }
    return read;
}

// The row varnoke-calc writes for the job: its inputs as typed, A, B and P, the analysis at
// freq and, for a dish, the dish's figures, in the command line's numbers.
std::pair<std::vector<tables::Field>, std::vector<tables::Field>> jobRow(const PageJob& job) {
    std::vector<tables::Field> inputs;
    for (std::size_t i = 0; i < job.inputs.size(); ++i) {
        inputs.push_back({job.inputs[i].column, job.texts[i]});
    }
    std::vector<tables::Field> figures;
    const std::optional<double> fOverD =
        job.kind == tables::JobKind::Dish ? std::optional(job.values.fOverD) : std::nullopt;
    tables::jobRowFields(job.outcome.horn, job.texts[2], job.values.freq, fOverD, inputs, figures);
    return {std::move(inputs), std::move(figures)};
}

val fieldRows(std::span<const tables::Field> fields) {
    const MessageLanguageScope chinese("zh");
    val rows = val::array();
    for (const tables::Field& field : fields) {
        const auto [label, unit] = tables::figureLabel(field.column);
        val row = val::object();
        row.set("name", label);
        row.set("column", std::string(field.column.name));
        row.set("unit", std::string(unit));
        row.set("text", tables::fieldText(field, scriptConventions()));
        rows.call<void>("push", row);
    }
    return rows;
}

// The horn the job sizes: {horn: [A, B, P as {name, column, unit, text}], table: the analysis's
// and the dish's figures likewise, csv: what varnoke-calc writes for the job with --format csv,
// frequency, bandFreq and bandDbi across the feed's TE10 band, theta, e and h, the patterns at
// the frequency, and for a dish edgeAngle in degrees and the taper in dB, where one is asked
// for}; or the failure readJob gives.
val sizeJobHorn(const val& windowTexts, const val& conventions, const val& job) {
    const PageJob read = readJob(windowTexts, readConventions(conventions), job);
    if (!read.failure.isUndefined()) {
        return read.failure;
    }
    const auto [inputs, figures] = jobRow(read);
    val result = val::object();
    const std::span<const tables::Field> row(inputs);
    result.set("horn", fieldRows(row.subspan(read.inputs.size())));
    result.set("table", fieldRows(figures));
    result.set("csv", tables::csvLine(inputs, figures, ',', true, scriptConventions()) +
                          tables::csvLine(inputs, figures, ',', false, scriptConventions()));

    const horn::HornShape& shape = read.outcome.horn;
    const double at = read.values.freq;
    result.set("frequency", at);
    std::vector<double> bandFreq;
    std::vector<double> bandDbi;
    if (const std::optional<std::string> band = defaultBand(shape.a)) {
        for (const auto& [text, value] :
             tables::frequenciesOf(*band, scriptConventions(), kMostBandPoints)) {
            if (horn::checkAnalysis(shape, value, kFarField) == horn::AnalysisRefusal::None) {
                bandFreq.push_back(value);
                bandDbi.push_back(horn::decibelsOf(horn::directivity(shape, value, kFarField)));
            }
        }
    }
    result.set("bandFreq", numbers(bandFreq));
    result.set("bandDbi", numbers(bandDbi));
    // The patterns out to 90°, or to 180° for a dish whose rim is seen beyond 85°.
    double widest = kWidestAngle;
    if (read.kind == tables::JobKind::Dish) {
        const double edge = horn::edgeAngleDegrees(read.values.fOverD);
        result.set("edgeAngle", edge);
        const std::optional<double> taper =
            read.values.taper ? readNumericText(read.texts[4], readConventions(conventions))
                              : std::nullopt;
        if (taper) {
            // The taper in dB as typed, the level the rim is lit at: a line on the plot.
            result.set("taper", *taper);
        }
        widest = edge > kWidestAngle - 5.0 ? 2.0 * kWidestAngle : kWidestAngle;
    }
    setPatterns(result, horn::HornPatterns(shape, at, kFarField), widest);
    return result;
}

// The job's horn as a file: {bytes}, {invalid: "wall" or "tabs"} or {refusal}, as exportFile;
// or the failure readJob gives. choices: {kind, page, wall, tabs}.
val exportJobFile(const val& windowTexts, const val& conventions, const val& job,
                  const val& choices) {
    const NumberConventions given = readConventions(conventions);
    val answer = val::object();
    const std::optional<double> wall = readNumericText(choices["wall"].as<std::string>(), given);
    if (!wall || !horn::isWallThickness(*wall)) {
        answer.set("invalid", "wall");
        return answer;
    }
    const std::optional<double> tabs = readNumericText(choices["tabs"].as<std::string>(), given);
    if (!tabs || !horn::isTabWidth(*tabs)) {
        answer.set("invalid", "tabs");
        return answer;
    }
    const PageJob read = readJob(windowTexts, given, job);
    if (!read.failure.isUndefined()) {
        return read.failure;
    }
    const horn::ExportResult exported =
        horn::exportHorn(chosen(horn::exportKindNamed, choices, "kind"),
                         horn::shapeGeometry(read.outcome.horn, read.values.freq, *wall),
                         {.page = chosen(horn::pageNamed, choices, "page"),
                          .language = horn::Language::Chinese,
                          .tabs = *tabs},
                         horn::Language::Chinese);
    if (exported.refusal != horn::Refusal::None) {
        answer.set("refusal", exported.refusalText);
        return answer;
    }
    answer.set("bytes", bytesOf(exported.bytes));
    return answer;
}

} // namespace

EMSCRIPTEN_BINDINGS(varnoke_page) {
    emscripten::function("inputFields", &inputFields);
    emscripten::function("resultFields", &resultFields);
    emscripten::function("calculate", &calculate);
    emscripten::function("designComplete", &designComplete);
    emscripten::function("designHint", &designHint);
    emscripten::function("waveguideList", &waveguideList);
    emscripten::function("exportFile", &exportFile);
    emscripten::function("analysisDefaults", &analysisDefaults);
    emscripten::function("analyse", &analyse);
    emscripten::function("analysisCsv", &analysisCsv);
    emscripten::function("sizeJob", &sizeJobHorn);
    emscripten::function("exportJobFile", &exportJobFile);
}

} // namespace varnoke

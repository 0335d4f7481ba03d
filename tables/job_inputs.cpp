/*
 * Turns the typed texts of a sizing job into numbers, runs the sizing for its kind and lays out
 * the resulting horn's fields. The order of jobInputs is the contract: readJobValues finds each
 * text by its position there, and its values go on to sizeJob. Once there is a horn, jobRowFields
 * adds its shape and analysis to the row.
 */
#include "tables/job_inputs.h"

#include "tables/blanks.h"

#include "calc/decibels.h"
#include "calc/exact_decimal.h"
#include "calc/named_values.h"
#include "horn/dish_feed.h"

#include <limits>

namespace varnoke::tables {
namespace {

constexpr double kFarField = std::numeric_limits<double>::infinity();
constexpr std::string_view kDefaultTaper = "10";

// 10^(-level/10) for a level in dB exactly as typed; nothing for a text that is no number.
std::optional<double> powerRatioBelow(std::string_view text, const NumberConventions& conventions) {
    std::optional<ExactDecimal> level = readExactDecimal(text, conventions);
    if (!level) {
        return std::nullopt;
    }
    // The sign is flipped on the decimal itself, before any rounding to double: "10" becomes -10
    // dB and gives 0.1. Zero is left alone, so it never turns into a negative zero.
    if (!level->isZero()) {
        level->negative = !level->negative;
    }
    return gainFromDecibels(*level);
}

} // namespace

// The first three inputs are common to every kind, so a kind's own begin at index 3. A change of
// order here must be made in readJobValues as well.
std::vector<JobInput> jobInputs(JobKind kind, bool gainInDecibels) {
    std::vector<JobInput> inputs = {
        {{"a", "mm"}, "--a"}, {{"b", "mm"}, "--b"}, {{"freq", "GHz"}, "--freq"}};
    switch (kind) {
    case JobKind::Exact:
        inputs.push_back(gainInDecibels ? JobInput{{"gain_db", "dB"}, "--gain-db"}
                                        : JobInput{{"gain", ""}, "--gain"});
        break;
    case JobKind::Beamwidths:
        inputs.push_back({{"beamwidth_e", "deg"}, "--beamwidth"});
        inputs.push_back({{"beamwidth_h", "deg"}, "--beamwidth"});
        inputs.push_back({{"level", "dB"}, "--level"});
        break;
    case JobKind::Dish:
        inputs.push_back({{"f_over_d", ""}, "--dish"});
        inputs.push_back({{"taper", "dB"}, "--taper"});
        break;
    }
    return inputs;
}

std::string defaultJobText(std::string_view name, const NumberConventions& conventions) {
    if (name == "level") {
        return formatNumber(horn::kHalfPowerLevelDb, conventions);
    }
    // Any name but "level" gets the taper. Its text is a whole number without separators, so the
    // conventions are not applied to it.
    return std::string(kDefaultTaper);
}

// Stops at the first text that fails, with the values before it already stored, so values is
// complete only when nothing is returned. texts must hold an entry for every input of the kind,
// except that a default level is not looked up.
std::optional<std::size_t> readJobValues(JobKind kind, const std::vector<std::string_view>& texts,
                                         bool gainInDecibels, bool defaultLevel,
                                         const NumberConventions& conventions, JobValues& values) {
    const auto number = [&](std::size_t i, double& value) {
        const std::optional<double> read = readNumericText(texts[i], conventions);
        value = read.value_or(0.0);
        return read.has_value();
    };
    for (std::size_t i = 0; i < 3; ++i) {
        double* const target[] = {&values.a, &values.b, &values.freq};
        if (!number(i, *target[i])) {
            return i;
        }
    }
    switch (kind) {
    case JobKind::Exact:
        if (gainInDecibels) {
            // Text that is no number is reported as index 3 here. Text that is a number but yields
            // no gain passes as NaN instead, so reading succeeds and the sizing gets to judge the
            // value.
            if (!isNumericText(texts[3], conventions)) {
                return 3;
            }
            values.gain = gainFromTypedDecibels(texts[3], conventions)
                              .value_or(std::numeric_limits<double>::quiet_NaN());
        } else if (!number(3, values.gain)) {
            return 3;
        }
        break;
    case JobKind::Beamwidths: {
        if (!number(3, values.e)) {
            return 3;
        }
        if (!number(4, values.h)) {
            return 4;
        }
        // With the default level texts[5] is never read, as its digits are rounded and would not
        // convert back to exactly one half.
        const std::optional<double> level =
            defaultLevel ? horn::kHalfPowerLevel : powerRatioBelow(texts[5], conventions);
        if (!level) {
            return 5;
        }
        values.level = *level;
        break;
    }
    case JobKind::Dish:
        if (!number(3, values.fOverD)) {
            return 3;
        }
        // For the best feed values.taper is not touched, so values must come in without a taper;
        // one left from an earlier job would be used instead.
        if (!sameNameIgnoringCase(trimBlanks(texts[4]), kBestTaper)) {
            const std::optional<double> taper = powerRatioBelow(texts[4], conventions);
            if (!taper) {
                return 4;
            }
            values.taper = *taper;
        }
        break;
    }
    return std::nullopt;
}

// Uses only the members that readJobValues fills for the same kind, so both calls must be given
// the same one. The phase constants matter to the exact job alone.
horn::JobOutcome sizeJob(JobKind kind, const JobValues& values, horn::PhaseConstants phase) {
    switch (kind) {
    case JobKind::Exact:
        return horn::sizeForGain(values.a, values.b, values.freq, values.gain, phase);
    case JobKind::Beamwidths:
        return horn::sizeForBeamwidths(values.a, values.b, values.freq, values.e, values.h,
                                       values.level);
    case JobKind::Dish:
        return horn::sizeDishFeed(values.a, values.b, values.freq, values.fOverD, values.taper);
    }
    return {};
}

void jobRowFields(const horn::HornShape& shape, std::string_view freqText, double freq,
                  std::optional<double> fOverD, std::vector<Field>& horn,
                  std::vector<Field>& analysis) {
    // Both vectors are appended to, never cleared, so the caller's input fields stay in front. The
    // analysis is computed from freq, while freqText only goes along to the fields, and the dish's
    // figures must follow the analysis figures to keep the column order.
    appendShapeFields(shape, horn);
    figureFields(horn::analyzeHorn(shape, freq, kFarField).analysis, freqText, analysis);
    if (fOverD) {
        appendDishFields(horn::dishFigures(shape, freq, *fOverD).figures, analysis);
    }
}

} // namespace varnoke::tables

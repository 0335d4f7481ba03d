/*
 * Reads horn dimensions from option texts and builds geometry from them. In sizedHorn each input
 * is held to one value, a DesignEvaluator computes the design, the same texts are read again as
 * numbers, and hornGeometry builds the horn or refuses. givenHorn takes the sides and the flare as
 * they stand and computes no design. Bad option texts throw UsageError, while sizedHorn reports an
 * input that is no number, or a horn that cannot be built, on err and returns a status.
 */
#include "cli/horn_inputs.h"

#include "cli/notes.h"

#include "tables/value_list.h"

#include "horn/export.h"

namespace varnoke::cli {
namespace {

using tables::kInputCount;
using tables::kInputNames;

// The text of an input that must be a single value, not a list or a range; command is the
// option that takes one design (--export, --analyze).
std::string singleValue(const std::string& text, const char* option, std::string_view command,
                        const NumberConventions& conventions) {
    // The empty catch falls through to the throw, so a text refused with RangeError ends in the
    // same UsageError as one with several values. The value is returned as text so that sizedHorn
    // can quote it later.
    try {
        const tables::ValueList values = tables::ValueList::parse(text, conventions, 2);
        if (values.count() == 1) {
            return values.text(0);
        }
    } catch (const tables::RangeError&) {
    }
    throw UsageError(tr("%1: %2 takes one design, not a list or a range", {option, command}));
}

// The inputs of a design whose texts are all numbers, the gain read as the window reads it.
HornInputs designInputs(const std::array<std::string_view, kInputCount>& texts, bool inDecibels,
                        const NumberConventions& conventions) {
    // The texts must have passed the evaluator first, as sizedHorn sees to: the result of
    // readNumericText is dereferenced without a test. The gain is the last input.
    std::array<double, kInputCount> values{};
    for (std::size_t i = 0; i < kInputCount; ++i) {
        values[i] = inDecibels && i == kInputCount - 1
                        ? tables::gainFromDecibels(texts[i], conventions)
                        : *readNumericText(texts[i], conventions);
    }
    return hornInputs(values);
}

// "A,B": the aperture's two sides; a semicolon also separates them under --locale, where a
// comma can be the decimal separator.
std::pair<double, double> apertureSides(const std::string& text,
                                        const NumberConventions& conventions) {
    // With a decimal comma the split is at the semicolon alone: "40,5;30" gives 40,5 and 30. A
    // second separator stays in the B text, which numberOption then has to read.
    const bool commaIsDecimal = conventions.decimalSeparator == ",";
    const std::size_t split = text.find(commaIsDecimal ? ';' : ',');
    if (split == std::string::npos) {
        throw UsageError(
            tr("--aperture must be A%1B in mm, not '%2'", {commaIsDecimal ? ";" : ",", text}));
    }
    return {numberOption(text.substr(0, split), "aperture", conventions),
            numberOption(text.substr(split + 1), "aperture", conventions)};
}

} // namespace

horn::FlareLength flareLengthOption(const std::optional<std::string>& name) {
    if (const std::optional<horn::FlareLength> length =
            horn::flareLengthNamed(name.value_or("L"))) {
        return *length;
    }
    throw UsageError(tr("--length must be L or corrected, not '%1'", {*name}));
}

double numberOption(const std::string& text, std::string_view option,
                    const NumberConventions& conventions) {
    const std::optional<double> value = readNumericText(text, conventions);
    if (!value) {
        throw UsageError(
            tr("%1: %2", {"--" + std::string(option), notANumber("'" + text + "'").text()}));
    }
    return *value;
}

horn::Language messageHornLanguage() {
    // A message language the horn library does not know falls back to English.
    return horn::languageNamed(activeMessageLanguage()).value_or(horn::Language::English);
}

Message geometryRefusal(const horn::GeometryResult& geometry) {
    return hornText(geometry.refusalReason);
}

SizedHorn sizedHorn(const Options& options, const NumberConventions& conventions,
                    horn::FlareLength length, double wall, std::string_view command,
                    MessageId nothingDone, BufferedSink& err) {
    const bool inDecibels = options.gainDb.has_value();
    // These strings must outlive the calls below, which are handed views of them.
    const std::array<std::string, kInputCount> texts = {
        singleValue(*options.a, "--a", command, conventions),
        singleValue(*options.b, "--b", command, conventions),
        singleValue(*options.freq, "--freq", command, conventions),
        singleValue(inDecibels ? *options.gainDb : *options.gain,
                    inDecibels ? "--gain-db" : "--gain", command, conventions)};

    tables::DesignEvaluator evaluator(conventions, inDecibels);
    tables::DesignOutcome outcome;
    evaluator.evaluate({texts[0], texts[1], texts[2], texts[3]}, outcome);
    if (outcome.kind == tables::DesignOutcome::Kind::NotANumber) {
        // invalidInput indexes both texts and kInputNames, so texts must keep the order of the
        // names. The gain in decibels needs its own case because kInputNames does not depend on
        // inDecibels.
        const std::string option = outcome.invalidInput == kInputCount - 1 && inDecibels
                                       ? "--gain-db"
                                       : "--" + std::string(kInputNames[outcome.invalidInput]);
        writeMessage(err, tr("%1: %2; %3",
                             {option, notANumber("'" + texts[outcome.invalidInput] + "'").text(),
                              tr(nothingDone).text()}));
        return {kExitNotANumber, std::nullopt};
    }
    const HornInputs inputs =
        designInputs({texts[0], texts[1], texts[2], texts[3]}, inDecibels, conventions);
    // Only NotANumber returns early above; an outcome of another kind still comes here, and
    // hornGeometry decides whether it gives a horn.
    const horn::GeometryResult geometry =
        horn::hornGeometry(inputs, outcome.design, length, wall, messageHornLanguage());
    if (!geometry.geometry) {
        writeMessage(err, tr("%1: %2", {tr(nothingDone).text(), geometryRefusal(geometry).text()}));
        return {kExitStopped, std::nullopt};
    }
    // A horn is built from sides above 0 alone.
    noteDesignSlips(inputs, {texts[0], texts[1], texts[2], texts[3]}, "", 0, false, conventions);
    return {kExitComplete, geometry.geometry};
}

horn::GeometryResult designHornOf(const tables::DesignRow& row, horn::FlareLength length,
                                  horn::Language language) {
    return horn::hornGeometry(row.outcome->inputs, row.outcome->design, length, 1.0, language);
}

horn::HornShape givenHorn(const Options& options, const NumberConventions& conventions) {
    // The caller must have checked that the four options are given, as each is dereferenced. The
    // aperture is read first, so its error is the one shown when several texts are wrong.
    const auto [A, B] = apertureSides(*options.aperture, conventions);
    return {numberOption(*options.a, "a", conventions), numberOption(*options.b, "b", conventions),
            A, B, numberOption(*options.flare, "flare", conventions)};
}

bool givesManyDesigns(const Options& options, const NumberConventions& conventions) {
    // Pointers spare a copy of each option. Inputs not given are skipped, and one input with two
    // values is enough for true, whatever the others hold.
    for (const std::optional<std::string>* input :
         {&options.a, &options.b, &options.freq, &options.gain, &options.gainDb}) {
        if (input->has_value()) {
            try {
                if (tables::ValueList::parse(**input, conventions, 2).count() != 1) {
                    return true;
                }
            } catch (const tables::RangeError&) {
                return true; // the sweep says what is wrong with it
            }
        }
    }
    return false;
}

} // namespace varnoke::cli

/*
 * Takes the input texts of one design through reading, computing and formatting into a
 * DesignOutcome. Inputs are read in order, and the first that is no number ends the work. Plain
 * numbers are read directly, while other texts and a gain in decibels go through a one-entry
 * memory per input, so an evaluator carries state from row to row.
 */
#include "tables/design_evaluator.h"

#include "calc/decibels.h"

#include <charconv>
#include <cmath>

namespace varnoke::tables {

double gainFromDecibels(std::string_view decibels, const NumberConventions& conventions) {
    return varnoke::gainFromTypedDecibels(decibels, conventions).value_or(NAN);
}

std::string shortestText(double value, const NumberConventions& conventions) {
    char buffer[64];
    // Without a format or precision, to_chars writes the shortest digits that read back exactly,
    // with a '.' whatever the locale; 64 bytes are ample for a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::string text;
    for (char c : written) {
        if (c == '.') {
            text.append(conventions.decimalSeparator);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

DesignEvaluator::DesignEvaluator(NumberConventions conventions, bool gainInDecibels,
                                 bool resultTexts)
    : m_conventions(std::move(conventions))
    , m_gainInDecibels(gainInDecibels)
    , m_resultTexts(resultTexts) {}

// The reference points into the input's own slot, and the next different text for that input
// overwrites it.
const DesignEvaluator::Reading& DesignEvaluator::read(std::size_t input, std::string_view text) {
    Reading& reading = m_readings[input];
    // The flag tells a slot never used from one that holds an empty text.
    if (reading.filled && reading.text == text) {
        return reading;
    }
    reading.filled = true;
    reading.text.assign(text);
    reading.value = readNumericText(text, m_conventions);
    if (m_gainInDecibels && input == kInputCount - 1 && reading.value) {
        reading.value = gainFromDecibels(text, m_conventions);
        // A gain that is not finite still counts as a number here, but has no text to type back.
        reading.gainText = std::isfinite(*reading.value)
                               ? shortestText(*reading.value, m_conventions)
                               : std::string();
    }
    return reading;
}

bool DesignEvaluator::readValue(std::size_t input, std::string_view text, double& value) {
    // A gain in decibels skips the quick reading because evaluate needs the gainText that read
    // leaves in the slot.
    if (!(m_gainInDecibels && input == kInputCount - 1)) {
        switch (readPlainNumericText(text, m_conventions, value)) {
        case PlainReading::Number:
            return true;
        case PlainReading::NotANumber:
            return false;
        case PlainReading::NotPlain:
            break;
        }
    }
    const Reading& reading = read(input, text);
    value = reading.value.value_or(0.0);
    return reading.value.has_value();
}

void DesignEvaluator::evaluate(const std::array<std::string_view, kInputCount>& texts,
                               DesignOutcome& outcome) {
    std::array<double, kInputCount> values{};
    // Cleared first, so that a row which fails below doesn't show the gain of an earlier one.
    outcome.gain.clear();
    for (std::size_t i = 0; i < kInputCount; ++i) {
        if (!readValue(i, texts[i], values[i])) {
            outcome.kind = DesignOutcome::Kind::NotANumber;
            outcome.invalidInput = i;
            // The outcome's inputs and results are left as they were, so they mean nothing for
            // this kind.
            outcome.design = HornDesign{};
            return;
        }
    }
    if (m_gainInDecibels) {
        // The loop has just read this input, so the slot holds this row's gain.
        outcome.gain = m_readings[kInputCount - 1].gainText;
    }
    // The results are formatted from the design as designHorn wrote it, and copied into the
    // outcome last: the copy loads it in wide blocks, which wait for its narrow stores to reach
    // the cache, and nothing should wait on that.
    const HornInputs inputs = hornInputs(values);
    const HornDesign design = designHorn(inputs);
    if (m_resultTexts) {
        std::array<double, kHornResultCount> results{};
        // A design that stopped early has only its first resultsDone results, and only those are
        // formatted.
        const auto done = static_cast<std::size_t>(design.resultsDone);
        for (std::size_t i = 0; i < done; ++i) {
            results[i] = design.*kResultColumns[i].value;
        }
        outcome.results.write(std::span(results).first(done), m_conventions);
    }
    outcome.design = design;
    outcome.inputs = inputs;
    outcome.kind = design.resultsDone == kHornResultCount ? DesignOutcome::Kind::Complete
                                                          : DesignOutcome::Kind::Stopped;
}

} // namespace varnoke::tables

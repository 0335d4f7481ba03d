/*
 * Turns the input texts of one design into numbers, runs designHorn on them and writes the results
 * back as text in the user's conventions. Plain numbers take a short way through value(); other
 * texts, and a gain in decibels, go through read(), which keeps the last text and reading of each
 * input, so a text repeated from row to row is not read again. evaluate() fills an outcome owned
 * by the caller and stops at the first input that is not a number.
 */
#include "cli/design_evaluator.h"

#include "calc/decibels.h"

#include <charconv>
#include <cmath>

namespace varnoke::cli {

// NaN stands both for a text that is not a number and for a conversion without a result; read()
// then leaves the gain's text empty.
double gainFromDecibels(std::string_view decibels, const NumberConventions& conventions) {
    const std::optional<std::string> decimal = numericTextAsDecimal(decibels, conventions);
    return decimal ? varnoke::gainFromDecibels(*decimal).value_or(NAN) : NAN;
}

// to_chars without a precision writes the fewest digits that read back as the same double, with a
// '.' whatever the locale. The separator is appended as a string, since it may be longer than one
// byte.
std::string shortestText(double value, const NumberConventions& conventions) {
    char buffer[64];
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

DesignEvaluator::DesignEvaluator(NumberConventions conventions, bool gainInDecibels)
    : m_conventions(std::move(conventions))
    , m_gainInDecibels(gainInDecibels) {}

const DesignEvaluator::Reading& DesignEvaluator::read(std::size_t input, std::string_view text) {
    Reading& reading = m_readings[input];
    // The filled flag tells an input not read yet from one whose last text was empty.
    if (reading.filled && reading.text == text) {
        return reading;
    }
    reading.filled = true;
    reading.text.assign(text);
    reading.value = readNumericText(text, m_conventions);
    // Only the last input is the gain. When its text is not a number, gainText keeps its former
    // content, but evaluate() returns before it would use it.
    if (m_gainInDecibels && input == kInputCount - 1 && reading.value) {
        reading.value = gainFromDecibels(text, m_conventions);
        reading.gainText = std::isfinite(*reading.value)
                               ? shortestText(*reading.value, m_conventions)
                               : std::string();
    }
    return reading;
}

std::optional<double> DesignEvaluator::value(std::size_t input, std::string_view text) {
    // A gain in decibels skips the short way because evaluate() needs the gainText that read()
    // stores.
    if (!(m_gainInDecibels && input == kInputCount - 1)) {
        double plain = 0.0;
        switch (readPlainNumericText(text, m_conventions, plain)) {
        case PlainReading::Number:
            return plain;
        case PlainReading::NotANumber:
            return std::nullopt;
        case PlainReading::NotPlain:
            break;
        }
    }
    return read(input, text).value;
}

void DesignEvaluator::evaluate(const std::array<std::string_view, kInputCount>& texts,
                               DesignOutcome& outcome) {
    std::array<double, kInputCount> values{};
    outcome.gain.clear();
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::optional<double> reading = value(i, texts[i]);
        if (!reading) {
            outcome.kind = DesignOutcome::Kind::NotANumber;
            outcome.invalidInput = i;
            outcome.design = HornDesign{};
            return;
        }
        values[i] = *reading;
    }
    if (m_gainInDecibels) {
        outcome.gain = m_readings[kInputCount - 1].gainText;
    }
    outcome.design = designHorn({values[0], values[1], values[2], values[3]});
    // Only the results that were computed are written; later entries are not cleared here, so
    // readers must go by resultsDone.
    for (int i = 0; i < outcome.design.resultsDone; ++i) {
        const auto index = static_cast<std::size_t>(i);
        outcome.results.write(index, outcome.design.*kResultColumns[index].value, m_conventions);
    }
    outcome.kind = outcome.design.resultsDone == kHornResultCount ? DesignOutcome::Kind::Complete
                                                                  : DesignOutcome::Kind::Stopped;
}

} // namespace varnoke::cli

#pragma once

#include "calc/conversions.h"
#include "calc/dimensioning.h"
#include "calc/result_names.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnoke::tables {

inline constexpr std::size_t kInputCount = kHornInputCount;

// The inputs in the window's order, under their column names (the core's kInputColumns).
inline constexpr std::array<std::string_view, kInputCount> kInputNames = [] {
    std::array<std::string_view, kInputCount> names;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        names[i] = kInputColumns[i].name;
    }
    return names;
}();
inline constexpr std::string_view kGainDbName = "gain_db";

// The code for an input that is no number, and for a row that cannot be read.
inline constexpr std::string_view kNotANumberCode = "not_a_number";
inline constexpr std::string_view kBadRowCode = "bad_row";

// The texts of a design's results, in one buffer that every design reuses.
class ResultTexts {
public:
    std::string_view operator[](std::size_t result) const {
        return {m_text.data() + result * kFormattedNumberCapacity, m_lengths[result]};
    }

    // Copies the text to out in one block of kFormattedNumberCapacity bytes, which out must have
    // room for, and returns the end of the text.
    char* copyTo(std::size_t result, char* out) const {
        const char* text = m_text.data() + result * kFormattedNumberCapacity;
        // Half a block holds every result written with a one-byte decimal separator.
        constexpr std::size_t kHalf = kFormattedNumberCapacity / 2;
        if (m_lengths[result] <= kHalf) {
            std::memcpy(out, text, kHalf);
        } else {
            std::memcpy(out, text, kFormattedNumberCapacity);
        }
        return out + m_lengths[result];
    }

    // The texts of the first values.size() results.
    void write(std::span<const double> values, const NumberConventions& conventions) {
        formatNumbers(values, m_text.data(), m_lengths.data(), conventions);
    }

private:
    std::array<char, kHornResultCount * kFormattedNumberCapacity> m_text{};
    std::array<std::size_t, kHornResultCount> m_lengths{};
};

// What became of one design.
struct DesignOutcome {
    enum class Kind { Complete, Stopped, NotANumber, BadRow };

    Kind kind = Kind::Complete;
    // With NotANumber: the first input, in the window's order, that is not a number.
    std::size_t invalidInput = 0;
    HornDesign design;
    // The inputs read, where all four are numbers.
    HornInputs inputs;
    // The texts the window writes for the first design.resultsDone results.
    ResultTexts results;
    // With the gain given in decibels: the gain computed from it, in the shortest digits that
    // read back as the same double, so that typing it into the window gives these results.
    std::string gain;

    // A row that cannot be read: nothing computed, and nothing kept from the row before.
    void markBadRow() {
        kind = Kind::BadRow;
        design = HornDesign{};
        gain.clear();
    }
};

// Computes designs from the texts of their inputs as the window's Calculate command does: the
// core's numeric test and reading, designHorn, and formatNumbers for the results. Keeps the
// last reading of each input that goes the full way, and of a gain in decibels, as batches and
// sweeps repeat most of them from row to row; plain numbers cost less to read again.
class DesignEvaluator {
public:
    // Without resultTexts the outcome's results are left unwritten, for the analysis, which
    // writes figures of its own in their place.
    DesignEvaluator(NumberConventions conventions, bool gainInDecibels, bool resultTexts = true);

    void evaluate(const std::array<std::string_view, kInputCount>& texts, DesignOutcome& outcome);

private:
    struct Reading {
        bool filled = false;
        std::string text;
        std::optional<double> value;
        std::string gainText;
    };

    // Whether the text is a number, and then its value. (A flag and a reference, not an
    // optional: its two parts written apart and loaded as one would stall every field.)
    bool readValue(std::size_t input, std::string_view text, double& value);
    const Reading& read(std::size_t input, std::string_view text);

    NumberConventions m_conventions;
    bool m_gainInDecibels;
    bool m_resultTexts;
    std::array<Reading, kInputCount> m_readings;
};

// The double nearest to 10^(dB/10) for the decimal the text is under the conventions, exactly
// as typed; NaN where it is no number.
double gainFromDecibels(std::string_view decibels, const NumberConventions& conventions);

// The shortest text that reads back as exactly this double in the given conventions.
std::string shortestText(double value, const NumberConventions& conventions);

} // namespace varnoke::tables

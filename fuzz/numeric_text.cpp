// isNumericText and readNumericText under a period-decimal, a comma-decimal and a
// narrow-space-grouping convention, chosen by the first byte modulo 3 (in a seed: '0', '1' or
// '2'); the rest is the text.
#include "calc/conversions.h"
#include "fuzz_check.h"
#include "tests/calc/number_oracles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using varnoke::NumberConventions;

struct Convention {
    NumberConventions separators;
    varnoke::oracle::LocaleNumberReader reader;
};

Convention& convention(std::uint8_t selector) {
    static Convention conventions[] = {
        {{".", ","}, {".", ","}},
        {{",", "."}, {",", "."}},
        {{",", "\u202F"}, {",", "\u202F"}},
    };
    return conventions[selector % 3];
}

// The regular expression recurses once per byte; longer texts get the other checks only.
constexpr std::size_t kLongestOracleText = 1024;

bool sameReading(std::optional<double> x, std::optional<double> y) {
    if (x.has_value() != y.has_value()) {
        return false;
    }
    return !x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
}

std::string shown(std::optional<double> value) {
    return value ? varnoke::fuzz::shown(*value) : "not numeric";
}

// Swapping periods and commas turns a period-decimal text into the comma-decimal one that
// means the same.
std::string withPeriodsAndCommasSwapped(std::string_view text) {
    std::string swapped(text);
    for (char& c : swapped) {
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    }
    return swapped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const Convention& used = convention(selector);
    const NumberConventions& separators = used.separators;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string quoted = "\"" + varnoke::fuzz::escaped(text) + "\" with decimal \"" +
                               separators.decimalSeparator + "\"";

    const std::optional<double> value = varnoke::readNumericText(text, separators);
    FUZZ_CHECK(varnoke::isNumericText(text, separators) == value.has_value(), quoted);
    FUZZ_CHECK(!value || std::isfinite(*value), quoted);

    if (text.size() <= kLongestOracleText) {
        const std::optional<double> expected = used.reader.read(text);
        FUZZ_CHECK(sameReading(value, expected),
                   quoted + " read as " + shown(value) + ", expected " + shown(expected));
    }

    if (selector % 3 < 2) {
        const std::optional<double> swapped = varnoke::readNumericText(
            withPeriodsAndCommasSwapped(text), convention(selector % 3 == 0 ? 1 : 0).separators);
        FUZZ_CHECK(sameReading(value, swapped), quoted + " changed meaning with the other locale");
    }

    // Where there is nothing to group, the strict reading is the lenient one.
    if (value && selector % 3 == 0 && text.find(',') == std::string_view::npos) {
        const double lenient = varnoke::parseLeadingNumber(text);
        FUZZ_CHECK(std::bit_cast<std::uint64_t>(lenient) == std::bit_cast<std::uint64_t>(*value),
                   quoted + " read leniently as " + varnoke::fuzz::shown(lenient));
    }

    // A number the user typed can be written back and typed in again.
    if (value) {
        const std::string written = varnoke::formatNumber(*value, separators);
        const std::optional<double> back = varnoke::readNumericText(written, separators);
        FUZZ_CHECK(back && varnoke::oracle::agreesToFifteenDigits(*value, *back),
                   quoted + " written as \"" + written + "\"");
    }
    return 0;
}

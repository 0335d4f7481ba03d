// isNumericText and readNumericText under one of the sample conventions (period decimal, comma
// decimal, narrow-space grouping, Indian grouping, Arabic and Persian digits, ...), chosen by
// the first byte ('0' for the first, '1' for the second, ..., counted round for other bytes);
// the rest is the text.
#include "calc/conversions.h"
#include "fuzz_check.h"
#include "tests/calc/number_oracles.h"
#include "tests/calc/sample_conventions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using varnoke::fuzz::sameReading;
using varnoke::fuzz::shown;

using varnoke::NumberConventions;

struct Convention {
    const NumberConventions& separators;
    varnoke::oracle::LocaleNumberReader reader;
};

constexpr std::size_t kConventionCount = std::tuple_size_v<decltype(varnoke::samples::kAll)>;

const Convention& convention(std::size_t choice) {
    static const std::vector<Convention> conventions = [] {
        std::vector<Convention> all;
        for (const varnoke::samples::NamedConventions& named : varnoke::samples::kAll) {
            all.push_back(
                {named.conventions, varnoke::oracle::LocaleNumberReader(named.conventions)});
        }
        return all;
    }();
    return conventions[choice];
}

// The regular expression recurses once per byte; longer texts get the other checks only.
constexpr std::size_t kLongestOracleText = 1024;

// Swapping periods and commas, full-width ones too, turns a period-decimal text into the
// comma-decimal one that means the same. "。" has no counterpart: it is a decimal point only
// where the period is.
std::string withPeriodsAndCommasSwapped(std::string_view text) {
    std::string swapped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.' || text[i] == ',') {
            swapped.push_back(text[i] == '.' ? ',' : '.');
        } else if (text.substr(i, 3) == "\uFF0E" || text.substr(i, 3) == "\uFF0C") {
            swapped.append(text.substr(i, 3) == "\uFF0E" ? "\uFF0C" : "\uFF0E");
            i += 2;
        } else {
            swapped.push_back(text[i]);
        }
    }
    return swapped;
}

bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t choice = static_cast<std::uint8_t>(data[0] - '0') % kConventionCount;
    const Convention& used = convention(choice);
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

    if (choice < 2 && text.find("\u3002") == std::string_view::npos) {
        const std::optional<double> swapped = varnoke::readNumericText(
            withPeriodsAndCommasSwapped(text), convention(choice == 0 ? 1 : 0).separators);
        FUZZ_CHECK(sameReading(value, swapped), quoted + " changed meaning with the other locale");
    }

    // Where there is nothing to group and nothing but ASCII, the strict reading is the lenient
    // one (which stops at a carriage return but not at a line feed).
    if (value && choice == 0 && text.find(',') == std::string_view::npos && isPlainAscii(text)) {
        const double lenient = varnoke::parseLeadingNumber(text);
        FUZZ_CHECK(std::bit_cast<std::uint64_t>(lenient) == std::bit_cast<std::uint64_t>(*value),
                   quoted + " read leniently as " + shown(lenient));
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

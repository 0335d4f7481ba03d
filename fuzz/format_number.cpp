// formatNumber for any finite double under every sample convention (period, comma and Arabic
// decimal separators; grouping and native digits play no part in what is written):
// the text reads back as the value to fifteen significant digits, holds the correctly rounded
// fifteen digits (printf decides), and formats to itself once read.
#include "calc/conversions.h"
#include "fuzz_check.h"
#include "tests/calc/number_oracles.h"
#include "tests/calc/sample_conventions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using varnoke::NumberConventions;

std::string fifteenDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value);
    return text;
}

// The fifteen digits of the largest doubles round past the double range, so the program writes
// them one unit lower; printf has no such limit.
bool roundsBeyondTheRange(double value) {
    return fifteenDigits(std::fabs(value)) == "1.79769313486232e+308";
}

bool onlyNumberCharacters(std::string_view text, const NumberConventions& conventions) {
    std::string rest(text);
    for (std::size_t at = rest.find(conventions.decimalSeparator); at != std::string::npos;
         at = rest.find(conventions.decimalSeparator)) {
        rest.erase(at, conventions.decimalSeparator.size());
    }
    return rest.find_first_not_of("0123456789-+E") == std::string::npos;
}

void check(double value, const NumberConventions& conventions,
           const varnoke::oracle::LocaleNumberReader& reader) {
    const std::string text = varnoke::formatNumber(value, conventions);
    const std::string quoted = varnoke::fuzz::shown(value) + " written as \"" + text +
                               "\" with decimal \"" + conventions.decimalSeparator + "\"";
    FUZZ_CHECK(!text.empty() && onlyNumberCharacters(text, conventions), quoted);

    const std::optional<double> back = varnoke::readNumericText(text, conventions);
    FUZZ_CHECK(back.has_value(), quoted + " is not numeric");
    FUZZ_CHECK(varnoke::oracle::agreesToFifteenDigits(value, *back), quoted);

    const std::optional<double> independent = reader.read(text);
    FUZZ_CHECK(independent && std::bit_cast<std::uint64_t>(*independent) ==
                                  std::bit_cast<std::uint64_t>(*back),
               quoted + " means something else to the independent reading");
    // Negative zero is written "0", as the user would type it.
    const double shownValue = value == 0.0 ? 0.0 : value;
    if (!roundsBeyondTheRange(value)) {
        FUZZ_CHECK(fifteenDigits(*back) == fifteenDigits(shownValue),
                   quoted + ", printf rounds it to " + fifteenDigits(shownValue));
    }
    FUZZ_CHECK(varnoke::formatNumber(*back, conventions) == text, quoted + " is not stable");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<varnoke::oracle::LocaleNumberReader> readers = [] {
        std::vector<varnoke::oracle::LocaleNumberReader> all;
        for (const varnoke::samples::NamedConventions& named : varnoke::samples::kAll) {
            all.emplace_back(named.conventions);
        }
        return all;
    }();

    // Every eight bytes are one double, so that one input can hold neighbours of a value; a few
    // are enough, and more would only slow the search.
    constexpr std::size_t kMostValues = 8;
    const std::size_t used = std::min(size, kMostValues * sizeof(double));
    for (std::size_t offset = 0; offset + sizeof(double) <= used; offset += sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data + offset, sizeof value);
        if (!std::isfinite(value)) {
            continue; // never shown: the calculation stops before a result leaves the range
        }
        for (std::size_t i = 0; i < readers.size(); ++i) {
            check(value, varnoke::samples::kAll[i].conventions, readers[i]);
        }
    }
    return 0;
}

// The exact integer way of writing fifteen digits against the standard library's, on any bit
// pattern: where the exact way answers, to_chars(general, 15) writes the same text; where it
// does not, the value lies outside its range. printf's digits against to_chars's, where the
// standard library has both. And all the values of an input formatted at once against each
// formatted alone.
#include "calc/fifteen_digits.h"
#include "calc/conversions.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace varnoke::detail;

// The values the exact way must take: normal ones that round to decimal exponents -4 to 14.
bool inTheExactRange(double magnitude) {
    return magnitude >= 0.0001 && magnitude < 999999999999999.5;
}

void check(double magnitude) {
    char standard[kFifteenDigitsCapacity];
    const std::string expected(standard, standardFifteenDigits(magnitude, standard));
    const std::string quoted = varnoke::fuzz::shown(magnitude) + " (" + expected + ")";

    char exact[kFifteenDigitsCapacity];
    char* exactEnd = exactFifteenDigits(magnitude, ".", exact);
    FUZZ_CHECK((exactEnd != nullptr) == inTheExactRange(magnitude), quoted);
    if (exactEnd != nullptr) {
        const std::string text(exact, exactEnd);
        FUZZ_CHECK(text == expected, quoted + " written exactly as " + text);
    }
#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
    char printed[kFifteenDigitsCapacity];
    const std::string byPrintf(printed, printfFifteenDigits(magnitude, printed));
    FUZZ_CHECK(byPrintf == expected, quoted + " printed as " + byPrintf);
#endif
}

void checkAllAtOnce(const std::vector<double>& values) {
    std::vector<char> texts(values.size() * varnoke::kFormattedNumberCapacity);
    std::vector<std::size_t> lengths(values.size());
    varnoke::formatNumbers(values, texts.data(), lengths.data());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string alone = varnoke::formatNumber(values[i]);
        const std::string together(texts.data() + i * varnoke::kFormattedNumberCapacity,
                                   lengths[i]);
        FUZZ_CHECK(together == alone, varnoke::fuzz::shown(values[i]) + " written with others as " +
                                          together + ", alone as " + alone);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every eight bytes are one double, so that one input can hold neighbours of a value.
    constexpr std::size_t kMostValues = 16;
    const std::size_t used = std::min(size, kMostValues * sizeof(double));
    std::vector<double> finite;
    for (std::size_t offset = 0; offset + sizeof(double) <= used; offset += sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data + offset, sizeof value);
        const double magnitude = std::fabs(value);
        if (std::isfinite(magnitude) && magnitude > 0.0) {
            check(magnitude);
        }
        if (std::isfinite(value)) {
            finite.push_back(value);
        }
    }
    checkAllAtOnce(finite);
    return 0;
}

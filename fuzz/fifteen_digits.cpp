// The exact integer way of writing fifteen digits against the standard library's, on any bit
// pattern: where the exact way answers, to_chars(general, 15) writes the same text; where it
// does not, the value lies outside its range. And printf's digits against to_chars's, where the
// standard library has both.
#include "calc/fifteen_digits.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every eight bytes are one double, so that one input can hold neighbours of a value.
    constexpr std::size_t kMostValues = 16;
    const std::size_t used = std::min(size, kMostValues * sizeof(double));
    for (std::size_t offset = 0; offset + sizeof(double) <= used; offset += sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data + offset, sizeof value);
        const double magnitude = std::fabs(value);
        if (std::isfinite(magnitude) && magnitude > 0.0) {
            check(magnitude);
        }
    }
    return 0;
}

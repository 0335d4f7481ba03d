// printf's fifteen digits under a locale whose decimal point is a comma, as a Qt program runs
// once its application object has set the user's locale: the point must come back as ".".
// Run by ctest with LC_ALL naming a German locale made for the tests; a program of its own,
// so that no other test runs in that locale.
#include "calc/fifteen_digits.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Case {
    double value;
    const char* text;
};

constexpr Case kCases[] = {
    {1.5, "1.5"},
    {0.000123, "0.000123"},
    {104.022840396592, "104.022840396592"},
    {1.5e300, "1.5e+300"},
    {4.9406564584124654e-324, "4.94065645841247e-324"},
    {135.0, "135"},
};

} // namespace

int main() {
    constexpr int kSkipped = 77;
    if (std::setlocale(LC_ALL, "") == nullptr ||
        std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "SKIPPED: LC_ALL names no locale with a decimal comma\n");
        return kSkipped;
    }
    int failures = 0;
    for (const Case& c : kCases) {
        char text[varnoke::detail::kFifteenDigitsCapacity];
        const std::string written(text, varnoke::detail::printfFifteenDigits(c.value, text));
        if (written != c.text) {
            std::fprintf(stderr, "FAIL: %s written as %s\n", c.text, written.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// The horn's number writer against printf's conversions as the standard library's to_chars
// gives them (printf itself where there is none): ties, carries, signs, subnormals and the
// switch between plain and exponent notation, then random doubles of every exponent.

#include "horn/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace varnoke::horn {
namespace {

std::string standardText(double value, bool fixed, int precision) {
#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      fixed ? std::chars_format::fixed : std::chars_format::general, precision);
    EXPECT_EQ(written.ec, std::errc());
    return std::string(buffer, written.ptr);
#else
    // The test runs in the C locale.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, fixed ? "%.*f" : "%.*g", precision, value);
    return buffer;
#endif
}

TEST(NumberText, WritesWhatPrintfWritesInTheCLocale) {
    struct Case {
        double value;
        bool fixed;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {0.125, true, 2, "0.12"}, // a tie goes to even
        {0.375, true, 2, "0.38"},
        {2.5, true, 0, "2"},
        {3.5, true, 0, "4"},
        {0.5, true, 0, "0"},
        {9.9995, true, 3, "9.999"}, // 9.99949999... in binary
        {9.9996, true, 3, "10.000"},
        {999.9999996, true, 6, "1000.000000"},
        {-0.0, true, 3, "-0.000"},
        {-0.0001, true, 3, "-0.000"},
        {0.0, true, 0, "0"},
        {5e-324, true, 6, "0.000000"},
        {1e22, true, 0, "10000000000000000000000"},
        {123.456, true, 0, "123"},
        {22.86, true, 6, "22.860000"},
        {0.0, false, 6, "0"},
        {-0.0, false, 6, "-0"},
        {1.5, false, 6, "1.5"},
        {100000.0, false, 6, "100000"},
        {1000000.0, false, 6, "1e+06"},
        {999999.5, false, 6, "1e+06"}, // rounds up into the next decade
        {0.0001, false, 6, "0.0001"},
        {0.00001, false, 6, "1e-05"},
        {0.000099999995, false, 6, "0.0001"},
        {123456.0, false, 5, "1.2346e+05"},
        {135000.0, false, 5, "1.35e+05"},
        {1e300, false, 17, "1.0000000000000001e+300"},
        {5e-324, false, 17, "4.9406564584124654e-324"},
        {22.859999999999999, false, 17, "22.859999999999999"},
        {0.1, false, 17, "0.10000000000000001"},
        {2.5, false, 1, "2"},
        {-2.5e-7, false, 0, "-2e-07"}, // a precision of 0 is 1
        {std::numeric_limits<double>::max(), false, 6, "1.79769e+308"},
        {std::numeric_limits<double>::infinity(), true, 3, "inf"},
        {-std::numeric_limits<double>::infinity(), false, 6, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), false, 6, "nan"},
    };
    for (const Case& c : cases) {
        const std::string got =
            c.fixed ? fixedText(c.value, c.precision) : generalText(c.value, c.precision);
        EXPECT_EQ(got, c.text) << c.value << (c.fixed ? " f" : " g") << c.precision;
    }
    EXPECT_EQ(fixedText(1e308, 6).size(), 309U + 7U);
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(NumberText, AgreesWithTheStandardLibraryOnRandomDoubles) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 20000; ++i) {
        // Any finite bit pattern, and as many of the size the files write (0.001 to 10^6).
        double value = 0.0;
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value)) {
                continue;
            }
        } else {
            value = std::ldexp(static_cast<double>(random() >> 11), -53) * 1e6;
            if (i % 4 == 1) {
                value = std::round(value * 1e3) / 1e3; // near a tie at 3 and 6 places
            }
        }
        const int precision = static_cast<int>(random() % 18);
        // Fixed notation only where it stays short: the others are tested in general notation.
        if (std::fabs(value) < 1e30) {
            EXPECT_EQ(fixedText(value, precision), standardText(value, true, precision))
                << value << " f" << precision;
        }
        EXPECT_EQ(generalText(value, precision), standardText(value, false, precision))
            << value << " g" << precision;
    }
}

} // namespace
} // namespace varnoke::horn

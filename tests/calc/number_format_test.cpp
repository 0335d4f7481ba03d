// formatNumber against the standard library's fifteen digits (to_chars(general, 15), or printf
// where the library has no to_chars for double), on the cases that are hard for an exact
// integer formatter and on millions of seeded values; and the printf way against to_chars.
#include "calc/conversions.h"
#include "calc/fifteen_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
#include <charconv>
#endif

namespace varnoke {
namespace {

// The largest finite double, also the direction in which withNeighbours steps.
constexpr double kLargest = std::numeric_limits<double>::max();

// What formatNumber must write, from the standard library alone: its fifteen digits, a capital
// E, and the largest doubles one unit lower, as their digits would read back beyond the range.
std::string expectedText(double value, const std::string& point = ".") {
    // Both zeros compare equal to 0.0, so -0.0 is expected as "0" without a sign.
    if (value == 0.0) {
        return "0";
    }
    // Ample room: fifteen digits of a magnitude take at most 21 characters, as in
    // 1.23456789012345e-300.
    char digits[64];
#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
    // to_chars writes no terminating NUL, so the text ends at the returned pointer. The magnitude
    // is converted here and the sign is added further down.
    char* end = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                              std::chars_format::general, 15)
                    .ptr;
    std::string standard(digits, end);
#else
    // %g drops trailing zeros and turns to exponent notation below 10^-4 and from 10^15 on, judged
    // after rounding, which is also what the general format does.
    std::snprintf(digits, sizeof digits, "%.15g", std::fabs(value));
    std::string standard(digits);
#endif
    // The largest double is about 1.7976931348623157e308. Fifteen digits round it up to ...232,
    // which is more than any double can hold, so ...231 is expected.
    if (standard == "1.79769313486232e+308") {
        standard = "1.79769313486231e+308";
    }
    std::string text = value < 0.0 ? "-" : "";
    for (char c : standard) {
        // Built up character by character because the point may take several bytes: U+066B is two
        // in UTF-8. The sign of the exponent passes through unchanged.
        text += c == '.' ? point : std::string(1, c == 'e' ? 'E' : c);
    }
    return text;
}

std::string written(double value, const NumberConventions& conventions = {}) {
    // The array starts uninitialized; the length that formatNumber returns decides how much of it
    // is read.
    std::array<char, kFormattedNumberCapacity> buffer;
    return std::string(buffer.data(), formatNumber(value, buffer.data(), conventions));
}

// The n-th neighbours of a value on either side.
std::vector<double> withNeighbours(double value, int steps) {
    // Gives 2 * steps + 1 values, the value itself first and then pairs of one below and one
    // above.
    std::vector<double> values{value};
    double below = value;
    double above = value;
    for (int i = 0; i < steps; ++i) {
        // Stepping towards the largest doubles and not towards infinity keeps every value finite:
        // above kLargest the step stays where it is and repeats it. Below the smallest subnormal
        // the steps pass through zero into negative values.
        below = std::nextafter(below, -kLargest);
        above = std::nextafter(above, kLargest);
        values.push_back(below);
        values.push_back(above);
    }
    return values;
}

std::vector<double> join(std::initializer_list<std::vector<double>> lists) {
    std::vector<double> all;
    for (const std::vector<double>& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

struct HardCases {
    const char* name;
    // A function, so that the values are made when the test runs and not at registration.
    std::function<std::vector<double>()> values;
};

void PrintTo(const HardCases& cases, std::ostream* out) {
    *out << cases.name;
}

// Exact ties exist only at fifteen integer digits: n + 0.5, rounded to the even neighbour.
std::vector<double> ties() {
    std::vector<double> values;
    for (double n : {1e14, 1e14 + 1, 123456789012344.0, 123456789012345.0, 999999999999997.0,
                     999999999999998.0, 999999999999999.0, 562949953421311.0, 562949953421312.0}) {
        // The sum is exact, as doubles of this size lie at most 1/8 apart. 123456789012344.5 must
        // become 123456789012344 and 123456789012345.5 must become 123456789012346.
        // 999999999999999.5 goes up to 10^15 and so changes notation as well.
        values.push_back(n + 0.5);
    }
    // The standard fixes the engine's numbers but not those of the distribution, so the values
    // repeat with the same standard library, not necessarily across different ones.
    std::mt19937_64 random(17);
    // All integers of exactly fifteen digits; they lie below 2^53, so the cast to double is exact.
    std::uniform_int_distribution<std::uint64_t> integer(100'000'000'000'000, 999'999'999'999'999);
    for (int i = 0; i < 1000; ++i) {
        values.push_back(static_cast<double>(integer(random)) + 0.5);
    }
    return values;
}

std::vector<double> powersOfTenAndTheirNeighbours() {
    std::vector<double> values;
    // Reaches past both edges of plain notation, 10^-4 and 10^15. The neighbours also make up for
    // a pow that is off in the last bit.
    for (int power = -7; power <= 17; ++power) {
        const std::vector<double> near = withNeighbours(std::pow(10.0, power), 4);
        values.insert(values.end(), near.begin(), near.end());
    }
    return values;
}

// Where plain notation starts and ends, and the values that round across those edges.
std::vector<double> edgesOfThePlainRange() {
    // The notation follows the rounded value: 999999999999999.4 stays plain as 999999999999999,
    // while 999999999999999.5 becomes 1E+15. Likewise, a value just under 0.0001 that rounds up to
    // it is written plainly.
    return join({withNeighbours(0.0001, 8), withNeighbours(0.000099999999999999995, 8),
                 withNeighbours(0.0000999999999999995, 8),
                 withNeighbours(0.00009999999999999949, 8), withNeighbours(999999999999999.4, 4),
                 withNeighbours(999999999999999.5, 4), withNeighbours(99999999999999.95, 4),
                 withNeighbours(1e15, 4), withNeighbours(0.99999999999999995, 4),
                 withNeighbours(9.9999999999999995, 4)});
}

std::vector<double> subnormalsAndTheSmallestNormals() {
    const double smallest = std::numeric_limits<double>::min();
    // Subnormals carry fewer significant bits the smaller they are, down to a single one, yet
    // fifteen digits are still wanted: the smallest is 4.94065645841247E-324.
    return join({withNeighbours(std::numeric_limits<double>::denorm_min(), 4),
                 withNeighbours(smallest, 4), withNeighbours(smallest / 2, 2),
                 withNeighbours(smallest / 3, 2)});
}

std::vector<double> theLargestDoubles() {
    // 1.797693134862315e308 is the midpoint between ...231 and ...232. Its neighbours therefore
    // test where ordinary rounding ends and the lowered digits begin.
    return join({withNeighbours(kLargest, 6), withNeighbours(1.797693134862315e308, 4),
                 withNeighbours(1.7976931348623149e308, 2)});
}

std::vector<double> powersOfTwo() {
    std::vector<double> values;
    // Every power of two a double can hold, from the smallest subnormal up to 2^1023; ldexp makes
    // each of them exactly.
    for (int power = -1074; power <= 1023; ++power) {
        values.push_back(std::ldexp(1.0, power));
    }
    return values;
}

// Results of the horn formulas and the fractions people type.
std::vector<double> everydayValues() {
    // Several of these lose their binary tail at fifteen digits: 168.20999999999998 rounds to
    // 168.210000000000 and is written as 168.21.
    return {135.0,
            202.5,
            168.20999999999998,
            104.02284039659219,
            1.0862710385670626,
            1.0 / 3.0,
            2.0 / 3.0,
            0.1,
            0.2,
            0.3,
            22.86,
            10.16,
            299.792458,
            3.1415926,
            2.0 / 7.0,
            1e-4 / 3,
            123456.789e3};
}

class FormatNumberHardCasesTest : public testing::TestWithParam<HardCases> {};

TEST_P(FormatNumberHardCasesTest, WritesWhatTheStandardLibraryWrites) {
    for (double magnitude : GetParam().values()) {
        for (double value : {magnitude, -magnitude}) {
            // Hexfloat names the exact double in a failure message, where the default six digits
            // would fit many neighbours.
            EXPECT_EQ(written(value), expectedText(value)) << std::hexfloat << value;
            // The same digits with a point of two bytes, to catch any place that counts on a
            // single character.
            EXPECT_EQ(written(value, {"\u066B"}), expectedText(value, "\u066B"))
                << std::hexfloat << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberHardCasesTest,
                         testing::Values(HardCases{"Ties", ties},
                                         HardCases{"PowersOfTen", powersOfTenAndTheirNeighbours},
                                         HardCases{"EdgesOfThePlainRange", edgesOfThePlainRange},
                                         HardCases{"Subnormals", subnormalsAndTheSmallestNormals},
                                         HardCases{"LargestDoubles", theLargestDoubles},
                                         HardCases{"PowersOfTwo", powersOfTwo},
                                         HardCases{"EverydayValues", everydayValues}),
                         [](const testing::TestParamInfo<HardCases>& info) {
                             return info.param.name;
                         });

// A random double of the given kind; the generators are seeded, so that a failure repeats.
class RandomDoubles {
public:
    explicit RandomDoubles(std::uint64_t seed)
        : m_random(seed) {}

    // Any finite double, every binary exponent equally likely.
    double anyFinite() {
        // Draws again for infinities and NaNs. Only 2 of the 2048 exponent patterns give them, so
        // the loop rarely takes a second turn.
        for (;;) {
            const auto value = std::bit_cast<double>(m_random());
            if (std::isfinite(value)) {
                return value;
            }
        }
    }

    // A double of random bits between 10^-5 and 10^16, around the plain range.
    double nearThePlainRange() {
        // The exponent is uniform, so each decade is equally likely; a uniform value would almost
        // always land in the top one.
        const double exponent = std::uniform_real_distribution<double>(-5.0, 16.0)(m_random);
        const double value = std::pow(10.0, exponent);
        const auto bits = std::bit_cast<std::uint64_t>(value);
        constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
        // Keeps the sign and binary exponent and replaces all 52 mantissa bits. A value moves only
        // within its power of two: 10.0 can become anything from 8 up to just under 16.
        return std::bit_cast<double>((bits & ~kMantissa) | (m_random() & kMantissa));
    }

    // A decimal of 1 to 17 digits with a decimal exponent of -8 to 18, as a result might be.
    double shortDecimal() {
        const int digits = std::uniform_int_distribution<int>(1, 17)(m_random);
        std::string text;
        for (int i = 0; i < digits; ++i) {
            // `i == 0` counts as 1, so the first digit is never zero and the text has as many
            // significant digits as were drawn.
            text +=
                static_cast<char>('0' + std::uniform_int_distribution<int>(i == 0, 9)(m_random));
        }
        // Taking off the digit count puts the point before the first digit. Digits 123 with a
        // drawn exponent of 2 give "123e-1", which is 12.3, or 0.123 times 10^2.
        text += "e" + std::to_string(std::uniform_int_distribution<int>(-8, 18)(m_random) - digits);
        return std::strtod(text.c_str(), nullptr);
    }

private:
    std::mt19937_64 m_random;
};

TEST(FormatNumberRandomTest, WritesWhatTheStandardLibraryWritesForMillionsOfValues) {
    RandomDoubles random(20261222);
    const std::array<double (RandomDoubles::*)(), 3> kinds = {
        &RandomDoubles::nearThePlainRange, &RandomDoubles::shortDecimal, &RandomDoubles::anyFinite};
    int differences = 0;
    // The kinds take turns, a million values each. Ten differences end the loop, so that a broken
    // formatter does not flood the log.
    for (int i = 0; i < 3'000'000 && differences < 10; ++i) {
        const double value = (random.*kinds[static_cast<std::size_t>(i) % kinds.size()])();
        const std::string text = written(value);
        const std::string expected = expectedText(value);
        if (text != expected) {
            ++differences;
            ADD_FAILURE() << std::hexfloat << value << " written as " << text << ", expected "
                          << expected;
        }
    }
}

TEST(FormatNumberRandomTest, TheExactWayTakesEveryValueOfThePlainRange) {
    // Values from 10^-4 up to those that round to 10^15 never need the standard library.
    RandomDoubles random(4);
    for (int i = 0; i < 100'000; ++i) {
        const double value = random.nearThePlainRange();
        char digits[detail::kFifteenDigitsCapacity];
        const bool exact = detail::exactFifteenDigits(value, ".", digits) != nullptr;
        // Checked in both directions: the exact way must also decline what lies outside. The upper
        // limit is 999999999999999.5 because from there on fifteen digits round to 10^15.
        EXPECT_EQ(exact, value >= 0.0001 && value < 999999999999999.5) << std::hexfloat << value;
    }
}

// Several values at once, in runs of every length around the size of the groups they are worked
// out in, with zeros, signs and values beyond the plain range among them.
TEST(FormatNumbersTest, WritesWhatFormatNumberWritesForEachValue) {
    RandomDoubles random(17);
    // Zeros and values outside the plain range stand side by side, so that a single group mixes
    // them.
    std::vector<double> values = {0.0, -0.0, 1e-5, -1e20, 999999999999999.5, 5e-324, kLargest};
    for (HardCases cases : {HardCases{"Ties", ties}, HardCases{"Everyday", everydayValues}}) {
        for (double value : cases.values()) {
            values.insert(values.end(), {value, -value});
        }
    }
    while (values.size() < 2'000) {
        values.push_back(values.size() % 2 == 0 ? random.shortDecimal() : -random.anyFinite());
    }
    for (const NumberConventions& conventions :
         {NumberConventions{}, NumberConventions{"\u066B"}}) {
        // From an empty run, through groups that are partly or exactly full, to three full groups
        // with one value left over.
        for (std::size_t count = 0; count <= 3 * detail::kMostAtOnce + 1; ++count) {
            // The extra one shifts the runs against each other and lets the empty run move on;
            // stepping by `count` alone would never end at zero.
            for (std::size_t first = 0; first + count <= values.size(); first += count + 1) {
                const std::span<const double> run(values.data() + first, count);
                // Each value has a slot of fixed size: text i starts at i *
                // kFormattedNumberCapacity, and its length is kept separately.
                std::vector<char> texts(count * kFormattedNumberCapacity);
                std::vector<std::size_t> lengths(count);
                formatNumbers(run, texts.data(), lengths.data(), conventions);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string text(texts.data() + i * kFormattedNumberCapacity, lengths[i]);
                    ASSERT_EQ(text, written(run[i], conventions))
                        << std::hexfloat << run[i] << " at " << i << " of " << count;
                }
            }
        }
    }
    char buffer[kFormattedNumberCapacity];
    std::size_t length = 0;
    const std::array<double, 1> one = {0.25};
    // 0.25 needs a decimal separator, and one of 40 characters does not fit the slot: the call
    // must throw.
    EXPECT_THROW(formatNumbers(one, buffer, &length, {std::string(40, '#')}), std::length_error);
}

TEST(FormatNumberTest, KeepsSeparatorsOfAnyLengthInTheStringForm) {
    const std::string longSeparator(40, '#');
    // One value in plain and one in exponent notation, since the separator has to survive in both.
    EXPECT_EQ(formatNumber(-0.25, {longSeparator}), "-0" + longSeparator + "25");
    EXPECT_EQ(formatNumber(1.5e300, {longSeparator}), "1" + longSeparator + "5E+300");
    char buffer[kFormattedNumberCapacity];
    EXPECT_THROW(formatNumber(0.25, buffer, {longSeparator}), std::length_error);
    // With 32 characters the longest kind of number still fits: sign and first digit 2, separator
    // 32, fourteen digits, and E-300 with 5 make 53.
    const std::string longestThatFits(32, '#');
    EXPECT_EQ(written(-1.23456789012345e-300, {longestThatFits}),
              "-1" + longestThatFits + "23456789012345E-300");
}

#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
TEST(PrintfDigitsTest, WritesWhatToCharsWrites) {
    // The printf way serves standard libraries without to_chars for double; here both exist.
    RandomDoubles random(1989);
    std::vector<double> values =
        join({ties(), powersOfTenAndTheirNeighbours(), edgesOfThePlainRange(),
              subnormalsAndTheSmallestNormals(), theLargestDoubles(), powersOfTwo()});
    for (int i = 0; i < 1'000'000; ++i) {
        values.push_back(std::fabs(i % 2 == 0 ? random.anyFinite() : random.shortDecimal()));
    }
    int differences = 0;
    for (double value : values) {
        // Zero does turn up here: it is one step below the smallest subnormal.
        if (value == 0.0) {
            continue;
        }
        char printed[detail::kFifteenDigitsCapacity];
        char converted[detail::kFifteenDigitsCapacity];
        const std::string byPrintf(printed, detail::printfFifteenDigits(value, printed));
        const std::string byToChars(converted, detail::toCharsFifteenDigits(value, converted));
        // The count rises only when the texts differ, because && stops before it otherwise. The
        // first nine differences are reported and the rest pass silently.
        if (byPrintf != byToChars && ++differences < 10) {
            ADD_FAILURE() << std::hexfloat << value << ": printf " << byPrintf << ", to_chars "
                          << byToChars;
        }
    }
}
#endif

} // namespace
} // namespace varnoke

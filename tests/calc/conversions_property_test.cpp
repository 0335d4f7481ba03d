// Random round trips through the conversions, checked against readings written here: a result
// must read back as the value written, and a typed number, grouped or not, must mean what it
// says. The generators are seeded, so a failure repeats.
#include "calc/conversions.h"
#include "tests/calc/number_oracles.h"
#include "tests/calc/sample_conventions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnoke {
namespace {

using samples::NamedConventions;

std::string conventionName(const testing::TestParamInfo<NamedConventions>& info) {
    return info.param.name;
}

std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

std::string shown(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Any finite double, every binary exponent equally likely, subnormals and both zeros included.
double randomFiniteDouble(std::mt19937_64& random) {
    std::uniform_int_distribution<std::uint64_t> mantissa(0, (std::uint64_t{1} << 52) - 1);
    std::uniform_int_distribution<std::uint64_t> exponent(0, 2046);
    std::uniform_int_distribution<std::uint64_t> sign(0, 1);
    return std::bit_cast<double>(sign(random) << 63 | exponent(random) << 52 | mantissa(random));
}

// Reads a written result back with the C library: the decimal separator becomes a period.
double libcReadingOfResult(std::string text, const NumberConventions& conventions) {
    const std::size_t at = text.find(conventions.decimalSeparator);
    if (at != std::string::npos) {
        text.replace(at, conventions.decimalSeparator.size(), ".");
    }
    return oracle::libcReading(text);
}

std::string fifteenDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value);
    return text;
}

class FormatRoundTripTest : public testing::TestWithParam<NamedConventions> {};

TEST_P(FormatRoundTripTest, EveryWrittenResultReadsBackAsTheValue) {
    const NumberConventions& conventions = GetParam().conventions;
    std::mt19937_64 random(20240611);
    std::vector<std::string> failures;
    for (int i = 0; i < 100'000 && failures.size() < 5; ++i) {
        const double value = randomFiniteDouble(random);
        const std::string text = formatNumber(value, conventions);
        const std::string where = shown(value) + " written as \"" + text + "\"";

        const std::optional<double> back = readNumericText(text, conventions);
        if (!back || !isNumericText(text, conventions)) {
            failures.push_back(where + " is not numeric");
            continue;
        }
        if (!oracle::agreesToFifteenDigits(value, *back)) {
            failures.push_back(where + " reads back as " + shown(*back));
        }
        if (bitsOf(libcReadingOfResult(text, conventions)) != bitsOf(*back)) {
            failures.push_back(where + " means " + shown(libcReadingOfResult(text, conventions)));
        }
        // The digits are the correctly rounded fifteen, as printf has them; only the largest
        // doubles, whose fifteen digits would round past the range, are written lower.
        const double unsignedZero = value == 0.0 ? 0.0 : value;
        if (fifteenDigits(std::fabs(value)) != "1.79769313486232e+308" &&
            fifteenDigits(*back) != fifteenDigits(unsignedZero)) {
            failures.push_back(where + ", printf rounds it to " + fifteenDigits(unsignedZero));
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Conventions, FormatRoundTripTest, testing::ValuesIn(samples::kAll),
                         conventionName);

// A randomly written number: what the user types in a locale's conventions, and the plain
// decimal it stands for.
struct TypedNumber {
    std::string text;      // in the locale's conventions, perhaps grouped, perhaps padded
    std::string sign;      // "", "+" or "-"
    std::string integer;   // the integer digits, without separators
    std::string fraction;  // the fraction digits
    bool hasPoint = false; // whether a decimal separator was written
    int exponent = 0;      // the written exponent, 0 when there is none
    bool wellGrouped = true;
    std::string firstGroup; // the integer digits before the first group separator
};

// How a number is typed: with ASCII characters and the locale's own separators only, or also
// with the other forms people type, each character chosen on its own.
enum class Dress { Ascii, AsTyped };

// Every way of typing each part of a number that the conventions admit.
struct Spellings {
    std::vector<std::string> signs[2]; // "+", "-"
    std::vector<std::string> decimal;
    std::vector<std::string> group;
    std::vector<std::string> exponent;
    std::vector<std::string> padding;
    std::vector<char32_t> zeros; // the digit zeros whose nine successors are digits too
};

Spellings spellingsOf(const NumberConventions& conventions, Dress dress) {
    Spellings s;
    s.signs[0] = {"+"};
    s.signs[1] = {"-"};
    s.decimal = {conventions.decimalSeparator};
    s.group = {conventions.groupSeparator};
    s.exponent = {"e", "E"};
    s.padding = {"", "", " ", "\t", "  \t"};
    s.zeros = {U'0'};
    if (dress == Dress::Ascii) {
        return s;
    }
    s.signs[0].push_back("\uFF0B");
    s.signs[1].push_back("\uFF0D");
    s.exponent.insert(s.exponent.end(), {"\uFF25", "\uFF45"});
    s.padding.insert(s.padding.end(), {"\n", "\r\n", "\r", "\u3000", " \u3000\t"});
    s.zeros.push_back(U'\uFF10');
    const std::optional<std::u32string> zero = oracle::decodedUtf8(conventions.zeroDigit);
    if (zero && zero->size() == 1 && (*zero)[0] != U'0') {
        s.zeros.push_back((*zero)[0]);
    }
    // The full-width period and comma mean whatever the ASCII ones mean in the locale.
    for (std::vector<std::string>* separators : {&s.decimal, &s.group}) {
        if (separators->front() == ".") {
            separators->push_back("\uFF0E");
        } else if (separators->front() == ",") {
            separators->push_back("\uFF0C");
        }
    }
    if (conventions.decimalSeparator == ".") {
        s.decimal.push_back("\u3002");
    }
    if (static_cast<unsigned char>(conventions.decimalSeparator[0]) >= 0x80) {
        s.decimal.insert(s.decimal.end(), {".", "\uFF0E"});
    }
    if (conventions.groupSeparator == "\u202F" || conventions.groupSeparator == "\u00A0") {
        s.group = {" ", "\u00A0", "\u202F"};
    }
    return s;
}

// Whether integer groups of these sizes (the first group, then the others from the right) are
// a valid grouping: threes after the first, or the locale's primary size last, its secondary
// size before that and at most the secondary size first.
bool validGrouping(std::size_t first, const std::vector<std::size_t>& fromTheRight,
                   const NumberConventions& conventions) {
    if (fromTheRight.empty()) {
        return true;
    }
    const auto primary = static_cast<std::size_t>(conventions.primaryGroupSize);
    const auto secondary = static_cast<std::size_t>(conventions.secondaryGroupSize);
    const auto isThree = [](std::size_t size) {
        return size == 3;
    };
    const auto isSecondary = [&](std::size_t size) {
        return size == secondary;
    };
    const bool threes = std::all_of(fromTheRight.begin(), fromTheRight.end(), isThree);
    const bool locale = fromTheRight.front() == primary && first <= secondary &&
                        std::all_of(fromTheRight.begin() + 1, fromTheRight.end(), isSecondary);
    return threes || locale;
}

class NumberTyper {
public:
    explicit NumberTyper(std::uint64_t seed)
        : m_random(seed) {}

    // Half the numbers all ASCII when the dress allows other forms, so that both kinds count.
    TypedNumber type(const NumberConventions& conventions, Dress dress) {
        const Spellings s = spellingsOf(conventions, below(2) == 0 ? Dress::Ascii : dress);
        TypedNumber n;
        n.sign = pick({"", "", "-", "+"});
        n.integer = digits(below(4) == 0 ? 0 : below(26));
        if (below(3) != 0) {
            n.hasPoint = true;
            n.fraction = digits(below(3) == 0 ? 0 : below(26));
        }
        if (n.integer.empty() && n.fraction.empty()) {
            n.integer = digits(1 + below(5));
        }
        const bool grouped = below(2) == 0 && n.integer.size() > 3;
        const std::string integerText =
            grouped ? groupedDigits(n, conventions, s) : spelled(n.integer, s);
        if (!grouped) {
            n.firstGroup = n.integer;
        }

        n.text = any(s.padding);
        if (!n.sign.empty()) {
            n.text += any(s.signs[n.sign == "-" ? 1 : 0]);
        }
        n.text += integerText;
        if (n.hasPoint) {
            n.text += any(s.decimal) + spelled(n.fraction, s);
        }
        if (below(3) == 0) {
            std::string written = digits(1 + below(3));
            n.exponent = std::stoi(written);
            const std::string exponentSign = pick({"", "+", "-"});
            n.text += any(s.exponent);
            if (!exponentSign.empty()) {
                n.text += any(s.signs[exponentSign == "-" ? 1 : 0]);
            }
            if (exponentSign == "-") {
                n.exponent = -n.exponent;
            }
            n.text += spelled(written, s);
        }
        n.text += any(s.padding);
        return n;
    }

private:
    std::size_t below(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
    }

    std::string pick(std::initializer_list<const char*> choices) {
        return *(choices.begin() + below(choices.size()));
    }

    const std::string& any(const std::vector<std::string>& choices) {
        return choices[below(choices.size())];
    }

    std::string digits(std::size_t count) {
        std::string result;
        for (std::size_t i = 0; i < count; ++i) {
            result.push_back(static_cast<char>('0' + below(10)));
        }
        return result;
    }

    // ASCII digits, each written as one of the digits of the same value.
    std::string spelled(std::string_view asciiDigits, const Spellings& s) {
        std::string text;
        for (char digit : asciiDigits) {
            text += oracle::utf8(s.zeros[below(s.zeros.size())] + (digit - '0'));
        }
        return text;
    }

    // Separators between groups counted from the right: in threes or in the locale's sizes,
    // sometimes with one group of another size, which mostly makes the text no number at all.
    std::string groupedDigits(TypedNumber& n, const NumberConventions& conventions,
                              const Spellings& s) {
        const bool localeSizes = below(2) == 0;
        std::size_t planned = localeSizes ? conventions.primaryGroupSize : 3;
        std::vector<std::size_t> sizes;
        std::size_t left = n.integer.size();
        while (left > planned) {
            std::size_t size = planned;
            if (below(6) == 0) {
                size = 1 + below(5);
            }
            size = std::min(size, left - 1);
            sizes.push_back(size);
            left -= size;
            planned = localeSizes ? conventions.secondaryGroupSize : 3;
        }
        n.wellGrouped = validGrouping(left, sizes, conventions);
        n.firstGroup = n.integer.substr(0, left);
        std::string text = spelled(n.firstGroup, s);
        std::size_t at = left;
        for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
            text += any(s.group) + spelled(n.integer.substr(at, *size), s);
            at += *size;
        }
        return text;
    }

    std::mt19937_64 m_random;
};

// The value of sign, digits and a power of ten, read without the library: when the significant
// digits fit in fifteen and the power of ten is exact (at most 10^22), one correctly rounded
// multiplication or division gives the correctly rounded value. Otherwise the C library reads it.
double independentValue(const std::string& sign, const std::string& digits, int powerOfTen) {
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    double magnitude = 0.0;
    if (firstNonZero == std::string::npos) {
        magnitude = 0.0;
    } else if (digits.size() - firstNonZero <= 15 && std::abs(powerOfTen) <= 22) {
        double mantissa = 0.0;
        for (std::size_t i = firstNonZero; i < digits.size(); ++i) {
            mantissa = mantissa * 10.0 + (digits[i] - '0'); // exact below 2^53
        }
        double scale = 1.0;
        for (int i = 0; i < std::abs(powerOfTen); ++i) {
            scale *= 10.0; // exact up to 10^22
        }
        magnitude = powerOfTen < 0 ? mantissa / scale : mantissa * scale;
    } else {
        magnitude = oracle::libcReading(digits + "e" + std::to_string(powerOfTen));
    }
    return sign == "-" ? -magnitude : magnitude;
}

class TypedNumberTest : public testing::TestWithParam<NamedConventions> {};

TEST_P(TypedNumberTest, MeansTheNumberItSays) {
    const NumberConventions& conventions = GetParam().conventions;
    NumberTyper typer(7919);
    std::vector<std::string> failures;
    int grouped = 0;
    int badlyGrouped = 0;
    for (int i = 0; i < 50'000 && failures.size() < 5; ++i) {
        const TypedNumber n = typer.type(conventions, Dress::AsTyped);
        grouped += n.firstGroup != n.integer;
        badlyGrouped += !n.wellGrouped;

        const int powerOfTen = n.exponent - static_cast<int>(n.fraction.size());
        const double value = independentValue(n.sign, n.integer + n.fraction, powerOfTen);
        std::optional<double> expected;
        if (n.wellGrouped && std::isfinite(value)) {
            expected = value;
        }
        const std::optional<double> actual = readNumericText(n.text, conventions);
        if (actual.has_value() != expected.has_value() ||
            (actual && bitsOf(*actual) != bitsOf(*expected))) {
            failures.push_back("\"" + n.text + "\" read as " +
                               (actual ? shown(*actual) : "not numeric") + ", expected " +
                               (expected ? shown(*expected) : "not numeric"));
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
    // The generator must really produce both kinds of grouping, or the test proves little.
    EXPECT_GT(grouped, 5'000);
    EXPECT_GT(badlyGrouped, 1'000);
}

INSTANTIATE_TEST_SUITE_P(Conventions, TypedNumberTest, testing::ValuesIn(samples::kAll),
                         conventionName);

TEST(TypedNumberTest, LenientReadingStopsAtTheFirstGroupSeparator) {
    // parseLeadingNumber knows no locale: "12,345.5" is 12 to it, and without separators it
    // reads what the strict reading reads.
    NumberTyper typer(104729);
    std::vector<std::string> failures;
    for (int i = 0; i < 50'000 && failures.size() < 5; ++i) {
        const TypedNumber n = typer.type(samples::kPeriodDecimal, Dress::Ascii);
        const bool grouped = n.firstGroup != n.integer;
        const double expected =
            grouped ? independentValue(n.sign, n.firstGroup, 0)
                    : independentValue(n.sign, n.integer + n.fraction,
                                       n.exponent - static_cast<int>(n.fraction.size()));
        const double actual = parseLeadingNumber(n.text);
        if (bitsOf(actual) != bitsOf(expected)) {
            failures.push_back("\"" + n.text + "\" read as " + shown(actual) + ", expected " +
                               shown(expected));
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

} // namespace
} // namespace varnoke

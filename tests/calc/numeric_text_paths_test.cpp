// readNumericText reads plain ASCII numbers its own short way and everything else the full
// way; the two must never disagree. Which texts the short way takes, and a million seeded
// texts near its shape read both ways.
#include "calc/conversions.h"
#include "calc/decimal_text.h"
#include "tests/calc/sample_conventions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace varnoke {
namespace {

using detail::readNumericTextFully;
using samples::kCommaDecimal;
using samples::kPeriodDecimal;

// Periods mark the decimal here and the second member, the group separator, holds no character.
// Most cases below use these conventions.
const NumberConventions kProgramConventions{".", ""};
// One character serves as both decimal and group separator, so "1.5" has two meanings and is
// rejected. The short way must leave it to the full way although its shape is plain.
const NumberConventions kPeriodGroups{".", "."};
// With "e" as group separator, "1e5" can't be taken as an exponent. The short way therefore has to
// look at the conventions as well as at the text.
const NumberConventions kLetterGroups{".", "e"};

// Compares bits because == would call 0.0 and -0.0 equal, and the sign of "-0" is part of the
// reading. Two rejections count as the same reading, and comparing has_value first means neither
// optional is dereferenced while empty.
bool sameReading(std::optional<double> x, std::optional<double> y) {
    return x.has_value() == y.has_value() &&
           (!x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y));
}

constexpr std::optional<double> kRejected = std::nullopt;

struct PathCase {
    const char* name;
    std::string text;
    // A reference, so the conventions must outlive the case; the table binds it to constants at
    // namespace scope.
    const NumberConventions& conventions;
    // True when the short way settles the text by itself, even if its answer is that the text is
    // rejected.
    bool plain;
    std::optional<double> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class NumericTextPathsTest : public testing::TestWithParam<PathCase> {};

TEST_P(NumericTextPathsTest, ReadsPlainTextsTheShortWayAndTheRestFully) {
    const PathCase& c = GetParam();
    double value = 0.0;
    const PlainReading plain = readPlainNumericText(c.text, c.conventions, value);
    EXPECT_EQ(plain != PlainReading::NotPlain, c.plain);
    const std::optional<double> read = readNumericText(c.text, c.conventions);
    EXPECT_TRUE(sameReading(read, c.value));
    EXPECT_TRUE(sameReading(read, readNumericTextFully(c.text, c.conventions)));
    // The short way's own answer is checked too, because a right result from readNumericText
    // doesn't show which way produced it. A plain text that isn't a Number counts as rejected:
    // "1e309" lies above the largest double, about 1.8e308, so plain is true and the value is
    // kRejected.
    if (c.plain) {
        const std::optional<double> plainValue =
            plain == PlainReading::Number ? std::optional(value) : std::nullopt;
        EXPECT_TRUE(sameReading(plainValue, c.value));
    }
}

// The first ten cases are plain, the other twelve are not. Not plain doesn't mean invalid: "+1"
// still reads as 1 through the full way. Underflow keeps the sign, so "-1e-400" gives -0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericTextPathsTest,
    testing::Values(PathCase{"Decimal", "22.86", kProgramConventions, true, 22.86},
                    PathCase{"Integer", "100", kPeriodDecimal, true, 100.0},
                    PathCase{"NegativeZero", "-0", kProgramConventions, true, -0.0},
                    PathCase{"Exponent", "-1.5E-3", kProgramConventions, true, -0.0015},
                    PathCase{"ExponentSign", "2e+3", kPeriodDecimal, true, 2000.0},
                    PathCase{"FractionOnly", ".5", kProgramConventions, true, 0.5},
                    PathCase{"PointLast", "5.", kProgramConventions, true, 5.0},
                    PathCase{"BeyondTheRange", "1e309", kProgramConventions, true, kRejected},
                    PathCase{"BelowTheRange", "-1e-400", kProgramConventions, true, -0.0},
                    PathCase{"LongExponent", "1e0000000000000000000002", kProgramConventions, true,
                             100.0},
                    PathCase{"LeadingPlus", "+1", kProgramConventions, false, 1.0},
                    PathCase{"Blanks", " 22.86\r", kProgramConventions, false, 22.86},
                    PathCase{"Groups", "1,000", kPeriodDecimal, false, 1000.0},
                    PathCase{"FullWidth", "\uFF11.5", kPeriodDecimal, false, 1.5},
                    PathCase{"ExponentWithoutDigits", "1e", kProgramConventions, false, kRejected},
                    PathCase{"OnlyAPoint", ".", kProgramConventions, false, kRejected},
                    PathCase{"Empty", "", kProgramConventions, false, kRejected},
                    PathCase{"TwoPoints", "1.2.3", kProgramConventions, false, kRejected},
                    PathCase{"CommaDecimal", "1,5", kCommaDecimal, false, 1.5},
                    PathCase{"PeriodIsAGroupInGerman", "1.5", kCommaDecimal, false, kRejected},
                    PathCase{"PeriodGroups", "1.5", kPeriodGroups, false, kRejected},
                    PathCase{"LetterGroups", "1e5", kLetterGroups, false, kRejected}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// Texts near the plain shape: mostly digits, a few of the characters that make or break it.
std::string nearlyPlainText(std::mt19937& random) {
    // Forty digits and twelve other characters, so about 77 in 100 picks are digits. Characters
    // listed twice come up twice as often as those listed once.
    static constexpr std::string_view kCharacters = "0123456789012345678901234567890123456789"
                                                    "..--++eeE ,\r";
    // Both bounds are included, so empty texts occur as well, about one in 25.
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> character(0, kCharacters.size() - 1);
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) {
        text.push_back(kCharacters[character(random)]);
    }
    return text;
}

TEST(NumericTextPathsRandomTest, BothWaysAgreeOnAMillionTexts) {
    // A fixed seed repeats the same texts on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 random(1722);
    const NumberConventions* conventions[] = {&kProgramConventions, &kPeriodDecimal, &kCommaDecimal,
                                              &kPeriodGroups};
    int differences = 0;
    // Stops after ten differences, so a broken reader doesn't flood the log. The index modulo 4
    // gives each of the conventions 250,000 texts in a full run.
    for (int i = 0; i < 1'000'000 && differences < 10; ++i) {
        const std::string text = nearlyPlainText(random);
        const NumberConventions& used = *conventions[i % 4];
        const std::optional<double> read = readNumericText(text, used);
        const std::optional<double> full = readNumericTextFully(text, used);
        if (!sameReading(read, full)) {
            ++differences;
            ADD_FAILURE() << "'" << text << "' with decimal '" << used.decimalSeparator
                          << "' and group '" << used.groupSeparator << "'";
        }
    }
}

} // namespace
} // namespace varnoke

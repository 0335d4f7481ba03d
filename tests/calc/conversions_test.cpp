/*
 * Runs tables of fixed cases through the lenient reader, the strict reader with its yes/no check,
 * and the formatter. A row travels from its table through GetParam into a short test body, which
 * calls the conversion and compares the outcome, by bits where the sign of zero or the last digit
 * matters. The strict reading and the formatter are handed a sample convention on each call, while
 * the lenient reader gets none. The last test closes the loop by reading formatted text back. The
 * tests share constants but no changing state, so their order does not matter.
 */
#include "calc/conversions.h"
#include "tests/calc/sample_conventions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace varnoke {
namespace {

using namespace samples;

// The lenient reader answers an overflow with this value, where the strict one gives no number at
// all.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The expected value is compared bit for bit, so a row for "-0" has to say -0.0; a plain 0.0 would
// fail.
struct ParseCase {
    const char* text;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

// Holds no state; its name is what ties the TEST_P body to the table instantiated below it.
class ParseLeadingNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLeadingNumberTest, ReadsTheLeadingNumber) {
    const ParseCase& c = GetParam();
    const double value = parseLeadingNumber(c.text);
    // Bit equality, so that a sign of zero or a last-digit rounding slip shows.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.expected))
        << '"' << c.text << "\" read as " << value;
}

// Some rows turn on one step. In "- 7" the blank vanishes, so the sign meets its digit; "1e+" has
// no exponent digits and falls back to 1; "&o778" stops at the 8, giving 7 * 8 + 7 = 63. The
// literal 18446744073709551615.0 is itself rounded to 2^64. Half the smallest subnormal is about
// 2.47e-324, so 2.5e-324 rounds up to it and 2.4e-324 down to zero. 9007199254740993 is 2^53 + 1,
// a tie that goes to the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLeadingNumberTest,
    testing::Values(
        // Nothing to read.
        ParseCase{"", 0.0}, ParseCase{"   ", 0.0}, ParseCase{"abc", 0.0}, ParseCase{".", 0.0},
        ParseCase{"-", 0.0}, ParseCase{"e5", 0.0}, ParseCase{"&H", 0.0},
        // Blanks, tabs and line feeds vanish wherever they stand.
        ParseCase{" 12.5 ", 12.5}, ParseCase{"1 2 3", 123.0}, ParseCase{"\t4\n2", 42.0},
        ParseCase{"- 7", -7.0},
        // The leading run only.
        ParseCase{"12abc", 12.0}, ParseCase{"10GHz", 10.0}, ParseCase{"1,5", 1.0},
        ParseCase{"1,000", 1.0}, ParseCase{"3.5.6", 3.5}, ParseCase{"$5", 0.0},
        // Signs, points and exponents.
        ParseCase{"-5", -5.0}, ParseCase{"+5", 5.0}, ParseCase{"-0", -0.0}, ParseCase{".5", 0.5},
        ParseCase{"5.", 5.0}, ParseCase{"1e3", 1000.0}, ParseCase{"1E+3", 1000.0},
        ParseCase{"-.5e-1x", -0.05}, ParseCase{"1e", 1.0}, ParseCase{"1e+", 1.0},
        ParseCase{"2E-x", 2.0}, ParseCase{"22.86", 22.86},
        // Hexadecimal and octal integers.
        ParseCase{"&HFF", 255.0}, ParseCase{"&hff", 255.0}, ParseCase{"&O17", 15.0},
        ParseCase{"&o778", 63.0}, ParseCase{"&H1G", 1.0},
        ParseCase{"&HFFFFFFFFFFFFFFFFFF", 18446744073709551615.0},
        // Correct rounding at the edges of the double range.
        ParseCase{"1e309", kInfinity}, ParseCase{"-1e999", -kInfinity},
        ParseCase{"1e99999999999999999999", kInfinity}, ParseCase{"1e-400", 0.0},
        ParseCase{"-1e-400", -0.0}, ParseCase{"2.5e-324", 4.9406564584124654e-324},
        ParseCase{"2.4e-324", 0.0}, ParseCase{"1.7976931348623157e308", 1.7976931348623157e308},
        ParseCase{"0.1", 0.1}, ParseCase{"9007199254740993", 9007199254740992.0},
        ParseCase{"0.000000000000000000000000000000000001e36", 1.0}));

// One text is judged under two conventions whose separators are swapped, so a row shows whether a
// character counts as a decimal point or as a group separator.
struct NumericCase {
    const char* text;
    bool periodDecimal; // numeric with "." and ","
    bool commaDecimal;  // numeric with "," and "."
};

void PrintTo(const NumericCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class IsNumericTextTest : public testing::TestWithParam<NumericCase> {};

// Both checks are EXPECT, so a failure under the first convention does not hide the result under
// the second.
TEST_P(IsNumericTextTest, AcceptsOnlyOneWholeNumber) {
    const NumericCase& c = GetParam();
    EXPECT_EQ(isNumericText(c.text, kPeriodDecimal), c.periodDecimal) << '"' << c.text << '"';
    EXPECT_EQ(isNumericText(c.text, kCommaDecimal), c.commaDecimal) << '"' << c.text << '"';
}

// "1,000" passes twice for different reasons: a thousand with a period decimal, 1.000 with a comma
// decimal. "1,00" passes only as a decimal, since a group needs three digits, and ",000" has no
// digit before the comma to group. " 12.5 " fails with a comma decimal because its period would
// have to group a single digit. Overflow is rejected, but "1e-400" is accepted although it is too
// small for a double. Line breaks may surround a number but not split it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsNumericTextTest,
    testing::Values(NumericCase{"", false, false}, NumericCase{"   ", false, false},
                    NumericCase{"abc", false, false}, NumericCase{" 12.5 ", true, false},
                    NumericCase{"\t12\t", true, true}, NumericCase{"12abc", false, false},
                    NumericCase{"12mm", false, false}, NumericCase{"12 abc", false, false},
                    NumericCase{"1 2", false, false}, NumericCase{"10GHz", false, false},
                    NumericCase{"1e3", true, true}, NumericCase{"-5", true, true},
                    NumericCase{"+5", true, true}, NumericCase{"-0", true, true},
                    NumericCase{".5", true, false}, NumericCase{"5.", true, false},
                    NumericCase{",5", false, true}, NumericCase{"1,5", false, true},
                    NumericCase{"1,000", true, true}, NumericCase{"12,345,678.5", true, false},
                    NumericCase{"12.345.678,5", false, true}, NumericCase{"1,00", false, true},
                    NumericCase{"1,0000", false, true}, NumericCase{",000", false, true},
                    NumericCase{"1,000e3", true, true}, NumericCase{"1.5e,3", false, false},
                    NumericCase{"1e", false, false}, NumericCase{"1e+", false, false},
                    NumericCase{"1E-5", true, true}, NumericCase{"e5", false, false},
                    NumericCase{".", false, false}, NumericCase{"-", false, false},
                    NumericCase{"$5", false, false}, NumericCase{"(5)", false, false},
                    NumericCase{"&H10", false, false}, NumericCase{"1e999", false, false},
                    NumericCase{"-1e999", false, false}, NumericCase{"1e-400", true, true},
                    NumericCase{"1\n", true, true}, NumericCase{"\r\n1\r\n", true, true},
                    NumericCase{"1\n2", false, false}, NumericCase{"1\r2", false, false},
                    NumericCase{"\r\n", false, false}));

// A plain TEST can share the suite name with the table above, because the instantiated tests carry
// the prefix "Cases/".
TEST(IsNumericTextTest, GroupsWithAMultiByteSeparator) {
    EXPECT_TRUE(isNumericText("1\u202F000,5", kNarrowSpaceGrouping));
    EXPECT_FALSE(isNumericText("1\u202F00,5", kNarrowSpaceGrouping));
    EXPECT_FALSE(isNumericText("1\xE2\x80", kNarrowSpaceGrouping)); // a cut-off separator
}

// An empty optional equals no double, so a wrongly rejected text fails here without a separate
// check. In " 1.000,25e1 " the period groups and the comma is the decimal: 1000.25 times 10 is
// 10002.5.
TEST(ReadNumericTextTest, ReadsTheNumberTheCheckSaw) {
    EXPECT_EQ(readNumericText("1,000", kPeriodDecimal), 1000.0);
    EXPECT_EQ(readNumericText("12,345,678.5", kPeriodDecimal), 12345678.5);
    EXPECT_EQ(readNumericText("1,5", kCommaDecimal), 1.5);
    EXPECT_EQ(readNumericText(" 1.000,25e1 ", kCommaDecimal), 10002.5);
    EXPECT_EQ(readNumericText("1\u202F000,5", kNarrowSpaceGrouping), 1000.5);
    EXPECT_EQ(readNumericText("12abc", kPeriodDecimal), std::nullopt);
    EXPECT_EQ(readNumericText("1e999", kPeriodDecimal), std::nullopt);
}

struct TypedCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    const char* text;
    NumberConventions conventions;
    std::optional<double> expected; // nothing: not numeric
};

// Prints the name, because the text may contain line breaks; the assertions show the text
// themselves.
void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedFormsTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedFormsTest, ReadsWhatPeopleType) {
    const TypedCase& c = GetParam();
    const std::optional<double> value = readNumericText(c.text, c.conventions);
    // The check and the reader must agree on accepted and rejected texts alike, whatever the row
    // expects.
    EXPECT_EQ(isNumericText(c.text, c.conventions), value.has_value());
    // Must be ASSERT: once both sides are known to agree, a value here means an expected value
    // too, and the comparison below can dereference both.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (value) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*c.expected))
            << '"' << c.text << "\" read as " << *value;
    }
}

// Converts to an empty optional in a row's last field.
constexpr std::nullopt_t kRejected = std::nullopt;

// The literals need UTF-8 as both source and execution character set, or the bytes under test
// change. Indian grouping takes three digits last, twos before that and at most two first, or
// threes throughout: "1,234,56,789" fits neither, as 56 breaks the threes and 234 the twos. Where
// the decimal separator is not ASCII, a period also serves, but "1٫5.2" has two points and fails.
// Two spaces in a row leave an empty group. The bytes C0 B0 are an overlong encoding of "0", which
// is invalid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedFormsTest,
    testing::Values(
        // Full-width forms from Chinese, Japanese and Korean input methods.
        TypedCase{"FullWidthDecimal", "２２．８６", kPeriodDecimal, 22.86},
        TypedCase{"FullWidthInteger", "１００", kPeriodDecimal, 100.0},
        TypedCase{"FullWidthSignAndExponent", "－１．５Ｅ＋２", kPeriodDecimal, -150.0},
        TypedCase{"FullWidthSmallExponent", "＋２ｅ－１", kPeriodDecimal, 0.2},
        TypedCase{"FullWidthGroups", "１，２３４，５６７", kPeriodDecimal, 1234567.0},
        TypedCase{"MixedWidths", "2２.8６", kPeriodDecimal, 22.86},
        TypedCase{"IdeographicSpaceAround", "\u3000２２．８６\u3000", kPeriodDecimal, 22.86},
        TypedCase{"IdeographicSpaceInside", "1\u30002", kPeriodDecimal, kRejected},
        TypedCase{"IdeographicFullStop", "22。86", kPeriodDecimal, 22.86},
        TypedCase{"FullWidthDigitsAndFullStop", "２２。８６", kPeriodDecimal, 22.86},
        TypedCase{"TwoDecimalPoints", "1。2.3", kPeriodDecimal, kRejected},
        TypedCase{"FullWidthLetters", "１０ＧＨｚ", kPeriodDecimal, kRejected},
        TypedCase{"FullWidthOverflow", "１ｅ９９９", kPeriodDecimal, kRejected},
        TypedCase{"FullWidthCommaDoesNotGroupTwo", "１，００", kPeriodDecimal, kRejected},
        TypedCase{"CutOffFullWidthDigit", "1\xEF\xBC", kPeriodDecimal, kRejected},
        // Full-width forms read as the ASCII they stand for, which in German swaps their roles.
        TypedCase{"GermanFullWidthComma", "２２，８６", kCommaDecimal, 22.86},
        TypedCase{"GermanFullWidthPeriodGroups", "１．０００，５", kCommaDecimal, 1000.5},
        TypedCase{"GermanFullStopIsNoComma", "22。86", kCommaDecimal, kRejected},
        TypedCase{"GermanPeriodIsNoDecimal", "22.86", kCommaDecimal, kRejected},
        // Line breaks pasted from a spreadsheet cell.
        TypedCase{"TrailingLineFeed", "22.86\n", kPeriodDecimal, 22.86},
        TypedCase{"TrailingCarriageReturnLineFeed", "10.16\r\n", kPeriodDecimal, 10.16},
        TypedCase{"LineBreakInside", "10\n.16", kPeriodDecimal, kRejected},
        // The locale's native digits, alone or mixed with ASCII ones.
        TypedCase{"ArabicDigits", "٢٢٫٨٦", kArabicDigits, 22.86},
        TypedCase{"ArabicDigitsMixed", "٢2٫8٦", kArabicDigits, 22.86},
        TypedCase{"ArabicAsciiPoint", "22.86", kArabicDigits, 22.86},
        TypedCase{"ArabicDigitsAsciiPoint", "٢٢.٨٦", kArabicDigits, 22.86},
        TypedCase{"ArabicGroups", "١٬٠٠٠٫٥", kArabicDigits, 1000.5},
        TypedCase{"ArabicExponent", "١e٢", kArabicDigits, 100.0},
        TypedCase{"ArabicTwoPoints", "1٫5.2", kArabicDigits, kRejected},
        TypedCase{"ArabicAsciiCommaDoesNotGroup", "1,000", kArabicDigits, kRejected},
        TypedCase{"PersianDigits", "۲۲٫۸۶", kPersianDigits, 22.86},
        TypedCase{"PersianWithArabicDigits", "٢٢", kPersianDigits, kRejected},
        TypedCase{"BengaliDigits", "১০০", kBengaliDigits, 100.0},
        TypedCase{"BengaliGroups", "১,২৩,৪৫৬.৫", kBengaliDigits, 123456.5},
        TypedCase{"NativeDigitsElsewhere", "٢٢", kPeriodDecimal, kRejected},
        TypedCase{"OverlongZero", "1\xC0\xB0", kArabicDigits, kRejected},
        // Indian grouping, beside groups of three.
        TypedCase{"IndianGroups", "12,34,567.5", kIndianGrouping, 1234567.5},
        TypedCase{"IndianLongGroups", "1,23,45,67,890", kIndianGrouping, 1234567890.0},
        TypedCase{"IndianOneGroup", "12,345", kIndianGrouping, 12345.0},
        TypedCase{"IndianGroupsOfThree", "1,234,567", kIndianGrouping, 1234567.0},
        TypedCase{"IndianFirstGroupTooLong", "123,45,678", kIndianGrouping, kRejected},
        TypedCase{"IndianLastGroupTooShort", "1,23,45", kIndianGrouping, kRejected},
        TypedCase{"IndianMixedGroups", "1,234,56,789", kIndianGrouping, kRejected},
        TypedCase{"IndianTwoDigitsAfterTheComma", "1,00", kIndianGrouping, kRejected},
        TypedCase{"IndianGroupsInAmerica", "12,34,567", kPeriodDecimal, kRejected},
        // Any space between groups where the locale groups with one.
        TypedCase{"FrenchAsciiSpace", "1 000,5", kNarrowSpaceGrouping, 1000.5},
        TypedCase{"FrenchNoBreakSpace", "1\u00A0000,5", kNarrowSpaceGrouping, 1000.5},
        TypedCase{"FrenchNarrowNoBreakSpace", "1\u202F000,5", kNarrowSpaceGrouping, 1000.5},
        TypedCase{"FrenchMixedSpaces", "1 000\u00A0000", kNarrowSpaceGrouping, 1000000.0},
        TypedCase{"FrenchSpaceBeforeTwoDigits", "1 00,5", kNarrowSpaceGrouping, kRejected},
        TypedCase{"FrenchTwoSpaces", "1  000", kNarrowSpaceGrouping, kRejected},
        TypedCase{"RussianAsciiSpace", "1 000,5", kNoBreakSpaceGrouping, 1000.5},
        TypedCase{"SpaceDoesNotGroupInGerman", "1 000,5", kCommaDecimal, kRejected},
        TypedCase{"SwissApostrophe", "1\u2019234.5", kApostropheGrouping, 1234.5},
        TypedCase{"SwissCommaDoesNotGroup", "1,234.5", kApostropheGrouping, kRejected}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

// The two texts differ at most in the decimal separator: results carry no group separators,
// however long the integer part.
struct FormatCase {
    double value;
    const char* periodText;
    const char* commaText;
};

// Rows that format alike, such as 0.0 and -0.0, also print alike.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.periodText;
}

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesFifteenSignificantDigits) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, kPeriodDecimal), c.periodText);
    EXPECT_EQ(formatNumber(c.value, kCommaDecimal), c.commaText);
}

// The notation follows from the rounded digits: 999999999999999.9 has sixteen, rounds to 10^15 and
// so is written "1E+15", not in plain form. Trailing zeros are dropped, negative zero loses its
// sign, and an exponent has at least two digits. The largest double would round to
// 1.79769313486232E+308, which is out of range, so its last digit stays 1; 1.797693134862314e308
// rounds down to the same text anyway.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(
        FormatCase{135.0, "135", "135"}, FormatCase{202.5, "202.5", "202,5"},
        FormatCase{30.0, "30", "30"}, FormatCase{168.20999999999998, "168.21", "168,21"},
        FormatCase{104.02284039659219, "104.022840396592", "104,022840396592"},
        FormatCase{1.0862710385670626, "1.08627103856706", "1,08627103856706"},
        FormatCase{0.0, "0", "0"}, FormatCase{-0.0, "0", "0"}, FormatCase{-0.5, "-0.5", "-0,5"},
        FormatCase{0.1, "0.1", "0,1"},
        FormatCase{1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        FormatCase{2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        // Plain notation down to 1E-04 and up to fifteen integer digits.
        FormatCase{0.0001, "0.0001", "0,0001"}, FormatCase{0.00012345, "0.00012345", "0,00012345"},
        FormatCase{0.00001, "1E-05", "1E-05"}, FormatCase{-0.000015, "-1.5E-05", "-1,5E-05"},
        FormatCase{123456789012345.0, "123456789012345", "123456789012345"},
        FormatCase{1e14, "100000000000000", "100000000000000"}, FormatCase{1e15, "1E+15", "1E+15"},
        FormatCase{999999999999999.9, "1E+15", "1E+15"},
        FormatCase{1234567890123456.0, "1.23456789012346E+15", "1,23456789012346E+15"},
        FormatCase{1.5e20, "1.5E+20", "1,5E+20"}, FormatCase{-2e100, "-2E+100", "-2E+100"},
        FormatCase{5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
        // Rounding up would leave the double range, so the largest values round down.
        FormatCase{1.7976931348623157e308, "1.79769313486231E+308", "1,79769313486231E+308"},
        FormatCase{1.797693134862314e308, "1.79769313486231E+308", "1,79769313486231E+308"}));

TEST(FormatNumberTest, EveryResultReadsBackAsANumber) {
    // The results must be copyable into an input field; try the awkward corners of the range.
    const double values[] = {std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             0.000099999999999999995,
                             99999999999999.99};
    for (const NumberConventions& conventions : {kPeriodDecimal, kCommaDecimal}) {
        // The last two values gain a digit when rounded: 99999999999999.99 becomes
        // 100000000000000, and the one just under 0.0001 lands on the limit of plain notation.
        for (double value : values) {
            const std::string text = formatNumber(value, conventions);
            const std::optional<double> back = readNumericText(text, conventions);
            // Stops the whole test at the first unreadable text, since the next line dereferences
            // the result.
            ASSERT_TRUE(back.has_value()) << text;
            // Comparing the ratio makes the tolerance relative, so one bound serves the whole
            // range; a zero in the list would break the division. Rounding to fifteen digits
            // shifts a normal value by at most about 5e-15 of its size, which is within 1e-14.
            EXPECT_NEAR(*back / value, 1.0, 1e-14) << text;
        }
    }
}

} // namespace
} // namespace varnoke

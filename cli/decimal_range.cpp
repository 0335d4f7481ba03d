/*
 * Expands START:STOP:STEP ranges in exact decimal arithmetic on strings of digits, so no binary
 * rounding enters. DecimalRange::parse reads the three texts through readExactDecimal, scales them
 * to whole numbers of one shared power of ten and gets the number of values from a whole-number
 * division. DecimalRange::text then works out a value from START, STEP and the index alone, so
 * values can be asked for in any order without errors adding up. The helpers take magnitudes
 * without a sign or leading zeros; Signed puts the sign beside them.
 */
#include "cli/decimal_range.h"

#include "calc/unicode_text.h"

#include <algorithm>
#include <cstdint>

namespace varnoke::cli {
namespace {

// Gives the one spelling the other helpers rely on: "0070" becomes "70". A text of zeros keeps its
// last one, so "000" becomes "0", and an empty text becomes "0" as well.
std::string withoutLeadingZeros(std::string digits) {
    const std::size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
    return digits.empty() ? "0" : digits;
}

// Exponents of ranges people type stay within a few hundred; this bound keeps the aligned digit
// strings short whatever the text says.
constexpr std::int64_t kLargestExponent = 100'000;
// Bounds a number's digits plus the zeros added to align it. With 1e5000 as STOP and 1 as STEP the
// 5,000 zeros are refused before a string of them is built.
constexpr std::size_t kMostAlignedDigits = 1'100;

// --- Whole numbers as strings of decimal digits, most significant first ---------------------

int compareMagnitudes(const std::string& x, const std::string& y) {
    // Without leading zeros the longer string is the larger number, and at equal length the order
    // of the characters is the order of the values. A leading zero in either string would break
    // both.
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

std::string addMagnitudes(const std::string& x, const std::string& y) {
    std::string sum;
    int carry = 0;
    // The carry keeps the loop going past the longer number: 999 + 1 gives three zeros and then a
    // last round for the 1, which makes "1000" once reversed.
    for (std::size_t i = 0; i < std::max(x.size(), y.size()) || carry; ++i) {
        int digit = carry;
        if (i < x.size()) {
            digit += x[x.size() - 1 - i] - '0';
        }
        if (i < y.size()) {
            digit += y[y.size() - 1 - i] - '0';
        }
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return withoutLeadingZeros(std::move(sum));
}

// x - y for x >= y.
std::string subtractMagnitudes(const std::string& x, const std::string& y) {
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // In 100 - 1 the last place gives -1, written as 9 with a borrow of 1; the next gives 9
        // the same way and the first gives 0, so "099" is trimmed to "99". If y were larger than
        // x, the final borrow would be lost.
        int digit = (x[x.size() - 1 - i] - '0') - borrow;
        if (i < y.size()) {
            digit -= y[y.size() - 1 - i] - '0';
        }
        borrow = digit < 0 ? 1 : 0;
        difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
    }
    std::reverse(difference.begin(), difference.end());
    return withoutLeadingZeros(std::move(difference));
}

// x * factor for a factor below 10^10, so that digit * factor + carry fits in 64 bits.
std::string multiplyMagnitude(const std::string& x, std::uint64_t factor) {
    std::string product;
    std::uint64_t carry = 0;
    // Multiplies each digit by the whole factor and carries the rest: for "25" * 12, 5 * 12 = 60
    // writes 0 and carries 6, then 2 * 12 + 6 = 30 writes 0 and carries 3, which the loop below
    // writes out, giving "300". A factor of 0 leaves only zeros, trimmed to "0".
    for (std::size_t i = x.size(); i-- > 0;) {
        const std::uint64_t digit = static_cast<std::uint64_t>(x[i] - '0') * factor + carry;
        product.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    for (; carry > 0; carry /= 10) {
        product.push_back(static_cast<char>('0' + carry % 10));
    }
    std::reverse(product.begin(), product.end());
    return withoutLeadingZeros(std::move(product));
}

struct Signed {
    bool negative = false;
    std::string magnitude;
};

// With unlike signs the smaller magnitude is taken from the larger, as subtractMagnitudes
// requires, and the larger one gives the sign. Numbers that cancel give a zero that is not
// negative, which keeps "-0" out of the texts of a range.
Signed add(const Signed& x, const Signed& y) {
    if (x.negative == y.negative) {
        return {x.negative, addMagnitudes(x.magnitude, y.magnitude)};
    }
    const int order = compareMagnitudes(x.magnitude, y.magnitude);
    if (order == 0) {
        return {false, "0"};
    }
    return order > 0 ? Signed{x.negative, subtractMagnitudes(x.magnitude, y.magnitude)}
                     : Signed{y.negative, subtractMagnitudes(y.magnitude, x.magnitude)};
}

bool isZero(const std::string& magnitude) {
    return magnitude == "0";
}

// The largest q with divisor * q <= dividend, or nothing when q reaches 10^9.
std::optional<std::uint64_t> quotient(const std::string& dividend, const std::string& divisor) {
    constexpr std::uint64_t kLimit = 1'000'000'000;
    if (dividend.size() > divisor.size() + 8) {
        return std::nullopt;
    }
    // Bisection that keeps divisor * low <= dividend < divisor * high. The upper bound holds from
    // the start because of the length check: a divisor of n digits is at least 10^(n-1) and the
    // dividend is below 10^(n+8), so the quotient is below 10^9.
    std::uint64_t low = 0;
    std::uint64_t high = kLimit; // divisor * high > dividend
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (compareMagnitudes(multiplyMagnitude(divisor, middle), dividend) <= 0) {
            low = middle;
        } else {
            high = middle;
        }
    }
    if (low == kLimit - 1) {
        return std::nullopt;
    }
    return low;
}

std::string rangeText(std::string_view start, std::string_view stop, std::string_view step) {
    // Appended piece by piece: the chain of operator+ trips a false -Wrestrict in g++ 12 at -O3.
    std::string text = "'";
    text.append(start).append(":").append(stop).append(":").append(step).append("'");
    return text;
}

} // namespace

std::optional<ExactDecimal> readExactDecimal(std::string_view typed,
                                             const NumberConventions& conventions) {
    // The core's reader decides what is a number and what it says, for a range's bounds as for a
    // single number: full-width and native digits, groups, the locale's separators.
    const std::optional<std::string> plain = numericTextAsDecimal(typed, conventions);
    if (!plain) {
        return std::nullopt;
    }
    const std::string_view text = *plain;
    ExactDecimal number;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        number.negative = text[pos] == '-';
        ++pos;
    }
    std::string digits;
    std::int64_t fractionLength = 0;
    bool afterPoint = false;
    // Collects the digits on both sides of the point as one whole number and counts those after
    // it. A second point ends the loop and is then refused as text left over.
    for (; pos < text.size() && (isDigit(text[pos]) || (!afterPoint && text[pos] == '.')); ++pos) {
        if (text[pos] == '.') {
            afterPoint = true;
            continue;
        }
        digits.push_back(text[pos]);
        fractionLength += afterPoint ? 1 : 0;
    }
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        const std::size_t exponentStart = pos;
        while (pos < text.size() && isDigit(text[pos])) {
            // Holding the exponent at one past the limit keeps it from overflowing however many
            // digits follow, and still lets the check below see that it was too large.
            exponent = std::min(exponent * 10 + (text[pos] - '0'), kLargestExponent + 1);
            ++pos;
        }
        if (pos == exponentStart || exponent > kLargestExponent) {
            return std::nullopt;
        }
        exponent = exponentNegative ? -exponent : exponent;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    number.digits = withoutLeadingZeros(std::move(digits));
    // For "1.50e3" the digits are 150, with two of them after the point, so the exponent is 3 - 2
    // = 1: 150 * 10^1.
    number.exponent = exponent - fractionLength;
    if (isZero(number.digits)) {
        number.negative = false;
    }
    return number;
}

DecimalRange DecimalRange::parse(std::string_view start, std::string_view stop,
                                 std::string_view step, const NumberConventions& conventions,
                                 std::uint64_t maxCount) {
    const std::string name = rangeText(start, stop, step);
    ExactDecimal bounds[3];
    const std::string_view texts[3] = {start, stop, step};
    constexpr std::string_view roles[3] = {"START", "STOP", "STEP"};
    for (int i = 0; i < 3; ++i) {
        const std::optional<ExactDecimal> bound = readExactDecimal(texts[i], conventions);
        if (!bound) {
            throw RangeError(tr("range %1: %2 '%3' is not a number", {name, roles[i], texts[i]}));
        }
        bounds[i] = *bound;
    }

    // Writing all three as whole numbers of one unit makes every value a sum of whole numbers.
    DecimalRange range;
    // For 0.5:2:0.25 the exponents are -1, 0 and -2, so the unit is 10^-2 and the aligned numbers
    // are 50, 200 and 25.
    range.m_exponent = std::min({bounds[0].exponent, bounds[1].exponent, bounds[2].exponent});
    Signed aligned[3];
    for (int i = 0; i < 3; ++i) {
        const auto zeros = static_cast<std::uint64_t>(bounds[i].exponent - range.m_exponent);
        if (bounds[i].digits.size() + zeros > kMostAlignedDigits) {
            throw RangeError(
                tr("range %1: its bounds and step are too far apart in scale", {name}));
        }
        // Zero gets no zeros appended, since "000" would fail isZero and the comparison by length.
        aligned[i] = {bounds[i].negative,
                      isZero(bounds[i].digits)
                          ? bounds[i].digits
                          : bounds[i].digits + std::string(static_cast<std::size_t>(zeros), '0')};
    }
    const Signed& step_ = aligned[2];
    if (isZero(step_.magnitude)) {
        throw RangeError(tr("range %1: STEP must not be 0", {name}));
    }
    // The span is STOP - START, made by adding START with its sign turned. A span of zero passes
    // with a STEP of either sign and gives the single value START.
    const Signed span = add(aligned[1], {!aligned[0].negative, aligned[0].magnitude});
    if (!isZero(span.magnitude) && span.negative != step_.negative) {
        throw RangeError(tr("range %1: STEP leads away from STOP", {name}));
    }
    const std::optional<std::uint64_t> steps = quotient(span.magnitude, step_.magnitude);
    // There is one value more than there are steps, so steps must stay below maxCount. A span of
    // 150 with a step of 25 makes 6 steps and 7 values.
    if (!steps || *steps >= maxCount) {
        throw RangeError(tr("range %1: more than %2 values", {name, std::to_string(maxCount)}));
    }
    range.m_startNegative = aligned[0].negative;
    range.m_start = aligned[0].magnitude;
    range.m_stepNegative = step_.negative;
    range.m_step = step_.magnitude;
    range.m_count = *steps + 1;
    range.m_decimalSeparator = conventions.decimalSeparator;
    return range;
}

std::string DecimalRange::text(std::uint64_t index) const {
    const Signed value =
        add({m_startNegative, m_start}, {m_stepNegative, multiplyMagnitude(m_step, index)});
    std::string text = value.negative ? "-" : "";
    if (m_exponent >= 0) {
        text.append(value.magnitude);
        // A zero is written as a lone "0", without the zeros of the unit.
        if (!isZero(value.magnitude)) {
            text.append(static_cast<std::size_t>(m_exponent), '0');
        }
        return text;
    }
    const auto fractionLength = static_cast<std::size_t>(-m_exponent);
    std::string digits = value.magnitude;
    // Pads so that at least one digit stands before the point: 5 in units of 10^-2 becomes "005",
    // which splits into "0" and "05".
    if (digits.size() <= fractionLength) {
        digits.insert(0, fractionLength + 1 - digits.size(), '0');
    }
    std::string fraction = digits.substr(digits.size() - fractionLength);
    // Drops the zeros at the end, so 150 in units of 10^-2 reads 1.5. When the fraction is all
    // zeros the search gives npos, npos + 1 wraps to 0 and the whole fraction goes, and the
    // separator with it.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text.append(digits, 0, digits.size() - fractionLength);
    if (!fraction.empty()) {
        text.append(m_decimalSeparator);
        text.append(fraction);
    }
    return text;
}

} // namespace varnoke::cli

/*
 * Turns the typed START, STOP and STEP of a range into whole numbers of one shared power of ten,
 * then writes the value at a given index back as decimal text. parse does all the checking and
 * keeps just the start, the step, the shared exponent, the count and the decimal separator. text
 * computes start plus index times step from those alone, so values can be asked for in whatever
 * order and no rounding builds up. An unusable range leaves parse as a RangeError that quotes the
 * range.
 */
#include "tables/decimal_range.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace varnoke::tables {
namespace {

using exact::Natural;

// Exponents of ranges people type stay within a few hundred; these bounds keep the aligned
// numbers short whatever the text says.
constexpr std::int64_t kLargestExponent = 100'000;
constexpr std::size_t kMostAlignedDigits = 1'100;

// An empty magnitude is zero, which is how parse recognises a zero step or span.
struct Signed {
    bool negative = false;
    Natural magnitude;
};

Signed add(const Signed& x, const Signed& y) {
    if (x.negative == y.negative) {
        return {x.negative, exact::add(x.magnitude, y.magnitude)};
    }
    // A Natural has no sign, so the smaller magnitude must be taken from the larger, and the
    // result takes the larger one's sign.
    const int order = exact::compare(x.magnitude, y.magnitude);
    if (order == 0) {
        return {false, {}};
    }
    return order > 0 ? Signed{x.negative, exact::subtract(x.magnitude, y.magnitude)}
                     : Signed{y.negative, exact::subtract(y.magnitude, x.magnitude)};
}

// The largest q with divisor * q <= dividend, or nothing when q reaches 10^9.
std::optional<std::uint64_t> quotient(const Natural& dividend, const Natural& divisor) {
    constexpr std::uint32_t kLimit = 1'000'000'000;
    if (exact::bitLength(dividend) > exact::bitLength(divisor) + 31) {
        return std::nullopt; // q >= 2^31 > 10^9
    }
    std::uint32_t low = 0;
    std::uint32_t high = kLimit; // divisor * high > dividend
    // Bisection: divisor * low never exceeds the dividend, and middle lies strictly between the
    // two ends, so the gap shrinks on each pass and about 30 passes suffice. The divisor must not
    // be zero, which parse checks before calling.
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (exact::compare(exact::multiplySmall(divisor, middle), dividend) <= 0) {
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

DecimalRange DecimalRange::parse(std::string_view start, std::string_view stop,
                                 std::string_view step, const NumberConventions& conventions,
                                 std::uint64_t maxCount) {
    const std::string name = rangeText(start, stop, step);
    ExactDecimal bounds[3];
    const std::string_view texts[3] = {start, stop, step};
    constexpr std::string_view roles[3] = {"START", "STOP", "STEP"};
    for (int i = 0; i < 3; ++i) {
        const std::optional<ExactDecimal> bound = readExactDecimal(texts[i], conventions);
        // Bounding the exponents here keeps the subtraction of two of them, further down, at
        // 200,000 or less.
        if (!bound || std::llabs(bound->exponent) > kLargestExponent) {
            throw RangeError(
                tr("range %1: %2 %3",
                   {name, roles[i], notANumber("'" + std::string(texts[i]) + "'").text()}));
        }
        bounds[i] = *bound;
    }

    // Writing all three as whole numbers of one unit makes every value a sum of whole numbers.
    DecimalRange range;
    // With the smallest exponent as the unit, the others only need zeros appended. For 0:1:0.25
    // with exponents 0, 0 and -2, the unit is 0.01 and the aligned numbers are 0, 100 and 25.
    range.m_exponent = std::min({bounds[0].exponent, bounds[1].exponent, bounds[2].exponent});
    Signed aligned[3];
    for (int i = 0; i < 3; ++i) {
        const auto zeros = static_cast<std::uint64_t>(bounds[i].exponent - range.m_exponent);
        // Tested before the zeros are appended, so an oversized number is never built.
        if (bounds[i].digits.size() + zeros > kMostAlignedDigits) {
            throw RangeError(
                tr("range %1: its bounds and step are too far apart in scale", {name}));
        }
        aligned[i] = {bounds[i].negative,
                      exact::timesPowerOfTen(exact::fromDigits(bounds[i].digits),
                                             static_cast<std::size_t>(zeros))};
    }
    const Signed& step_ = aligned[2];
    if (step_.magnitude.empty()) {
        throw RangeError(tr("range %1: STEP must not be 0", {name}));
    }
    // STOP - START, as the sum of STOP and START with its sign flipped.
    const Signed span = add(aligned[1], {!aligned[0].negative, aligned[0].magnitude});
    // When START equals STOP the span has no direction, so a step of either sign is accepted and
    // the range holds one value.
    if (!span.magnitude.empty() && span.negative != step_.negative) {
        throw RangeError(tr("range %1: STEP leads away from STOP", {name}));
    }
    // The division rounds down, so a STOP that the steps miss is left out: 0:1:0.3 aligns to 10 /
    // 3, giving 3 steps and the four values 0, 0.3, 0.6 and 0.9.
    const std::optional<std::uint64_t> steps = quotient(span.magnitude, step_.magnitude);
    // START itself is a value too, so the count is one more than the steps, and steps equal to
    // maxCount is already one too many.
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
    bool negative = false;
    std::string digits;
    // Most ranges are of small numbers: their values in 64 bits, without big arithmetic.
    const std::size_t stepBits = exact::bitLength(m_step);
    // Both the start and the product stay below 2^62, since a product has at most as many bits as
    // its factors together. Their sum therefore fits a signed 64-bit integer.
    if (exact::bitLength(m_start) < 63 &&
        stepBits + static_cast<std::size_t>(std::bit_width(index)) < 63) {
        const auto start = static_cast<std::int64_t>(exact::toU64(m_start));
        const auto delta = static_cast<std::int64_t>(exact::toU64(m_step) * index);
        const std::int64_t value =
            (m_startNegative ? -start : start) + (m_stepNegative ? -delta : delta);
        negative = value < 0;
        digits = std::to_string(negative ? 0 - static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value));
    } else {
        const Signed value = add({m_startNegative, m_start},
                                 {m_stepNegative, exact::multiply(m_step, exact::fromU64(index))});
        negative = value.negative;
        digits = exact::toDigits(value.magnitude);
    }
    const bool zero = digits == "0";
    std::string text = negative ? "-" : "";
    if (m_exponent >= 0) {
        text.append(digits);
        // Zero takes no padding; with an exponent of 3 it would otherwise read 0000.
        if (!zero) {
            text.append(static_cast<std::size_t>(m_exponent), '0');
        }
        return text;
    }
    const auto fractionLength = static_cast<std::size_t>(-m_exponent);
    // Leaves at least one digit before the separator: 5 with two fraction digits becomes 005,
    // written as 0.05.
    if (digits.size() <= fractionLength) {
        digits.insert(0, fractionLength + 1 - digits.size(), '0');
    }
    std::string fraction = digits.substr(digits.size() - fractionLength);
    // For a fraction of zeros alone the search gives npos, and npos + 1 wraps to 0, so the whole
    // fraction goes and no separator is written: 100 in hundredths reads 1, and 250 reads 2.5.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text.append(digits, 0, digits.size() - fractionLength);
    if (!fraction.empty()) {
        text.append(m_decimalSeparator);
        text.append(fraction);
    }
    return text;
}

} // namespace varnoke::tables

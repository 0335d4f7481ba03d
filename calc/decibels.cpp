#include "decibels.h"

#include "decimal_text.h"
#include "double_double.h"
#include "exact_decimal.h"
#include "natural.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// 10^(D/10) = 2^k * 2^g with k whole and 0 <= g < 1. A double-double evaluation (about 100
// bits) decides the rounding when its error bound stays clear of the halfway point between two
// doubles; otherwise fixed-point arithmetic in big integers is repeated with twice the bits
// until it is clear. It always becomes clear: 10^(D/10) is irrational where D/10 is not whole,
// and a whole D/10 is read as the exact decimal 1eN. The arithmetic is double_double.h's and
// natural.h's; this file is the algorithm.

namespace varnoke {
namespace {

using namespace exact;

// The level taken apart: |D| = digits * 10^exponent, digits without leading or trailing zeros
// ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// The exact decimal with its trailing zeros moved into the exponent.
Decimal significantDigits(const ExactDecimal& exact) {
    if (exact.isZero()) {
        return {};
    }
    const std::size_t last = exact.digits.find_last_not_of('0');
    return {exact.negative, exact.digits.substr(0, last + 1),
            exact.exponent + static_cast<std::int64_t>(exact.digits.size() - 1 - last)};
}

// The answers that need no evaluation: a level of zero, levels so small that the gain rounds
// to 1, so large that it overflows or underflows, and a whole D/10, whose gain is the exact
// decimal 1eN.
std::optional<double> gainWithoutEvaluation(const Decimal& decimal) {
    if (decimal.digits.empty()) {
        return 1.0;
    }
    const std::int64_t magnitude =
        decimal.exponent + static_cast<std::int64_t>(decimal.digits.size()) - 1;
    if (magnitude >= 4) { // |D| >= 10^4: 10^1000 and beyond, 10^-1000 and below
        return decimal.negative ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (magnitude < -20) { // |D/10 * ln 10| < 2^-60: within half an ulp of 1
        return 1.0;
    }
    if (decimal.exponent >= 1) {
        std::int64_t power = 0;
        for (char digit : decimal.digits) {
            power = power * 10 + (digit - '0');
        }
        for (std::int64_t i = 1; i < decimal.exponent; ++i) {
            power *= 10;
        }
        const std::string exponentDigits = std::to_string(power);
        detail::DecimalParts parts;
        parts.integerDigits = "1";
        parts.exponentNegative = decimal.negative;
        parts.exponentDigits = exponentDigits;
        return detail::toDouble(parts);
    }
    return std::nullopt;
}

constexpr DoubleDouble kLog2Of10{0x1.a934f0979a371p+1, 0x1.7f2495fb7fa6dp-53};
constexpr DoubleDouble kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// Digits of the decimal the double-double carries; those beyond change the gain by less
// than 10^-32 of itself, far inside the error bound.
constexpr std::size_t kQuickDigits = 36;
constexpr std::size_t kChunkDigits = 18;

std::uint64_t chunkValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (char digit : digits) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return value;
}

// D/10 as a double-double, for the decimals that gainWithoutEvaluation leaves (|D| < 10^4).
DoubleDouble tenthOf(const Decimal& decimal) {
    const std::string_view digits =
        std::string_view(decimal.digits).substr(0, std::min(decimal.digits.size(), kQuickDigits));
    DoubleDouble value = fromInteger(chunkValue(digits.substr(0, kChunkDigits)));
    if (digits.size() > kChunkDigits) {
        const std::string_view rest = digits.substr(kChunkDigits);
        value = value * DoubleDouble{detail::kExactPowersOfTen[rest.size()], 0} +
                fromInteger(chunkValue(rest));
    }
    std::int64_t exponent =
        decimal.exponent - 1 + static_cast<std::int64_t>(decimal.digits.size() - digits.size());
    for (; exponent > 0; --exponent) {
        value = value * DoubleDouble{10, 0};
    }
    constexpr std::int64_t kLargestExactPower = detail::kLargestExactPower;
    for (; exponent < 0; exponent += kLargestExactPower) {
        value = value / detail::kExactPowersOfTen[static_cast<std::size_t>(
                            std::min(-exponent, kLargestExactPower))];
    }
    return decimal.negative ? DoubleDouble{-value.hi, -value.lo} : value;
}

constexpr int kHalvings = 8;
constexpr int kTerms = 11;

// 1/n! for n = 0..kTerms as double-doubles, made once by dividing exactly representable values.
const std::array<DoubleDouble, kTerms + 1>& inverseFactorials() {
    static const std::array<DoubleDouble, kTerms + 1> table = [] {
        std::array<DoubleDouble, kTerms + 1> t{};
        t[0] = {1, 0};
        for (int n = 1; n <= kTerms; ++n) {
            t[static_cast<std::size_t>(n)] = t[static_cast<std::size_t>(n - 1)] / n;
        }
        return t;
    }();
    return table;
}

// e^r - 1 for 0 <= r < 0.7: the Taylor series of r/256, then doubled eight times by
// (1 + u)^2 - 1 = u(2 + u), which keeps the small value's relative precision.
DoubleDouble expMinusOne(DoubleDouble r) {
    const std::array<DoubleDouble, kTerms + 1>& coefficients = inverseFactorials();
    const DoubleDouble small{std::ldexp(r.hi, -kHalvings), std::ldexp(r.lo, -kHalvings)};
    // Horner's scheme on x (1/1! + x (1/2! + ... + x/11!)); (r/256)^12/12! < 2^-130.
    DoubleDouble sum = coefficients[kTerms];
    for (int n = kTerms - 1; n >= 1; --n) {
        sum = sum * small + coefficients[static_cast<std::size_t>(n)];
    }
    sum = sum * small;
    for (int i = 0; i < kHalvings; ++i) {
        sum = sum * (DoubleDouble{2, 0} + sum);
    }
    return sum;
}

// The leading 64 bits as a double times 2^-fractionBits: good enough to choose k.
double approximately(const Natural& n, std::size_t fractionBits) {
    const std::size_t bits = bitLength(n);
    const std::size_t drop = bits > 64 ? bits - 64 : 0;
    return std::ldexp(static_cast<double>(toU64(shiftRight(n, drop))),
                      static_cast<int>(drop) - static_cast<int>(fractionBits));
}

// A fixed-point value with a bound on its error, both in units of 2^-fractionBits.
struct Fixed {
    Natural value;
    std::uint64_t error = 0;
};

// atanh(1/m) = sum of 1 / ((2i + 1) m^(2i + 1)).
Fixed inverseHyperbolicTangent(std::uint32_t m, std::size_t fractionBits) {
    Natural power = divideSmall(powerOfTwo(fractionBits), m);
    Fixed sum{power, 1};
    for (std::uint32_t odd = 3; !power.empty(); odd += 2) {
        power = divideSmall(power, m * m);
        sum.value = add(sum.value, divideSmall(power, odd));
        sum.error += 2;
    }
    return sum;
}

struct Logarithms {
    Fixed ln2;
    Fixed ln10;
};

// ln 2 = 2 atanh(1/3); ln 10 = 3 ln 2 + ln(5/4) = 3 ln 2 + 2 atanh(1/9).
Logarithms logarithms(std::size_t fractionBits) {
    const Fixed third = inverseHyperbolicTangent(3, fractionBits);
    const Fixed ninth = inverseHyperbolicTangent(9, fractionBits);
    Fixed ln2{shiftLeft(third.value, 1), 2 * third.error};
    Fixed ln10{add(multiplySmall(ln2.value, 3), shiftLeft(ninth.value, 1)),
               3 * ln2.error + 2 * ninth.error};
    return {ln2, ln10};
}

// e^r for 0 <= r < 0.7 by its Taylor series.
Fixed exponential(const Fixed& r, std::size_t fractionBits) {
    Natural term = powerOfTwo(fractionBits);
    Fixed sum{term, 0};
    std::uint32_t n = 1;
    for (; !term.empty(); ++n) {
        term = divideSmall(shiftRight(multiply(term, r.value), fractionBits), n);
        sum.value = add(sum.value, term);
    }
    // Each term carries at most two units of rounding; e^r < 2.02 magnifies the error of r.
    sum.error = 3 * r.error + 2 * n + 2;
    return sum;
}

// The gain at the given precision, or nothing where the error bound reaches a halfway point.
std::optional<double> exactGainAt(const Decimal& decimal, std::size_t fractionBits) {
    const Logarithms logs = logarithms(fractionBits);
    // |y| = |D/10| ln 10 = digits * 10^(exponent - 1) * ln 10, exponent - 1 < 0 here.
    Natural y = multiply(fromDigits(decimal.digits), logs.ln10.value);
    std::int64_t tenths = 1 - decimal.exponent;
    for (; tenths >= 9; tenths -= 9) {
        y = divideSmall(y, 1'000'000'000);
    }
    for (; tenths > 0; --tenths) {
        y = divideSmall(y, 10);
    }
    // |D/10| < 1000 and each division rounds down by at most one unit.
    const std::uint64_t yError =
        1001 * logs.ln10.error + static_cast<std::uint64_t>((1 - decimal.exponent) / 9 + 10);

    // y = k ln 2 + r with 0 <= r < ln 2 (up to the errors).
    const double estimate = approximately(y, fractionBits) / std::log(2.0);
    std::int64_t k = 0;
    Natural r;
    if (!decimal.negative) {
        auto whole = static_cast<std::uint32_t>(std::floor(estimate));
        Natural multiple = multiplySmall(logs.ln2.value, whole);
        while (compare(multiple, y) > 0) {
            --whole;
            multiple = subtract(multiple, logs.ln2.value);
        }
        r = subtract(y, multiple);
        while (compare(r, logs.ln2.value) >= 0) {
            ++whole;
            r = subtract(r, logs.ln2.value);
        }
        k = whole;
    } else {
        auto whole = static_cast<std::uint32_t>(std::ceil(estimate));
        Natural multiple = multiplySmall(logs.ln2.value, whole);
        while (compare(multiple, y) < 0) {
            ++whole;
            multiple = add(multiple, logs.ln2.value);
        }
        r = subtract(multiple, y);
        while (compare(r, logs.ln2.value) >= 0) {
            --whole;
            r = subtract(r, logs.ln2.value);
        }
        k = -static_cast<std::int64_t>(whole);
    }
    const Fixed remainder{r, yError + static_cast<std::uint64_t>(std::abs(k)) * logs.ln2.error};
    const Fixed mantissa = exponential(remainder, fractionBits);

    // gain = mantissa * 2^(k - fractionBits); round it to 53 bits, or fewer where subnormal.
    const auto topBit = static_cast<std::int64_t>(bitLength(mantissa.value)) - 1;
    const std::int64_t binaryExponent = k + topBit - static_cast<std::int64_t>(fractionBits);
    if (binaryExponent > 1023) {
        return std::numeric_limits<double>::infinity();
    }
    if (binaryExponent < -1075) {
        return 0.0;
    }
    const std::int64_t dropped = topBit - 52 + std::max<std::int64_t>(0, -1022 - binaryExponent);
    const auto droppedBits = static_cast<std::size_t>(dropped);
    const Natural low = lowBits(mantissa.value, droppedBits);
    const Natural half = powerOfTwo(droppedBits - 1);
    const bool above = compare(low, half) > 0;
    const Natural distance = above ? subtract(low, half) : subtract(half, low);
    if (compare(distance, fromU64(mantissa.error)) <= 0) {
        return std::nullopt;
    }
    const std::uint64_t significand =
        toU64(shiftRight(mantissa.value, droppedBits)) + (above ? 1 : 0);
    return std::ldexp(static_cast<double>(significand),
                      static_cast<int>(dropped + k - static_cast<std::int64_t>(fractionBits)));
}

// A double-double evaluation: nothing where its error could reach a rounding boundary.
std::optional<double> quickGain(const Decimal& decimal) {
    // 2^t with t = D/10 * log2(10) = k + g.
    const DoubleDouble t = tenthOf(decimal) * kLog2Of10;
    double k = std::floor(t.hi);
    DoubleDouble g = twoSum(t.hi, -k) + DoubleDouble{t.lo, 0};
    if (g.hi < 0) {
        k -= 1;
        g = g + DoubleDouble{1, 0};
    }
    if (k < -1022) {
        return std::nullopt; // a subnormal gain rounds elsewhere than at 53 bits
    }
    const DoubleDouble mantissa = DoubleDouble{1, 0} + expMinusOne(g * kLn2);
    // About 2^-96 of relative error in t and in the series together; the bound leaves room.
    const double bound = std::ldexp(mantissa.hi, -85);
    const double below = mantissa.hi + (mantissa.lo - bound);
    const double above = mantissa.hi + (mantissa.lo + bound);
    if (below != above) {
        return std::nullopt;
    }
    return std::ldexp(below, static_cast<int>(k));
}

// The exact evaluation in big integers, with ever more fraction bits until the rounding is sure.
double exactGain(const Decimal& decimal) {
    for (std::size_t fractionBits = 160;; fractionBits *= 2) {
        if (const std::optional<double> gain = exactGainAt(decimal, fractionBits)) {
            return *gain;
        }
    }
}

// The gain of a level where it needs no evaluation; otherwise what evaluate gives.
template <typename Evaluate>
std::optional<double> gainOfLevel(const ExactDecimal& level, const Evaluate& evaluate) {
    const Decimal decimal = significantDigits(level);
    if (const std::optional<double> plain = gainWithoutEvaluation(decimal)) {
        return plain;
    }
    return evaluate(decimal);
}

// The same for the level a text writes.
template <typename Evaluate>
std::optional<double> gainOfText(std::string_view text, const Evaluate& evaluate) {
    const std::optional<ExactDecimal> level = readPlainExactDecimal(text);
    if (!level) {
        return std::nullopt;
    }
    return gainOfLevel(*level, evaluate);
}

// Both ways: the quick one where it is sure, the exact one otherwise.
double quickOrExactGain(const Decimal& decimal) {
    const std::optional<double> quick = quickGain(decimal);
    return quick ? *quick : exactGain(decimal);
}

} // namespace

namespace detail {

std::optional<double> gainFromDecibelsQuickly(std::string_view text) {
    return gainOfText(text, quickGain);
}

std::optional<double> gainFromDecibelsExactly(std::string_view text) {
    return gainOfText(text, exactGain);
}

} // namespace detail

std::optional<double> gainFromDecibels(std::string_view text) {
    return gainOfText(text, quickOrExactGain);
}

double gainFromDecibels(const ExactDecimal& level) {
    return *gainOfLevel(level, quickOrExactGain);
}

std::optional<double> gainFromTypedDecibels(std::string_view text,
                                            const NumberConventions& conventions) {
    const std::optional<ExactDecimal> level = readExactDecimal(text, conventions);
    return level ? std::optional<double>(gainFromDecibels(*level)) : std::nullopt;
}

} // namespace varnoke

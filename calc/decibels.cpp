#include "decibels.h"

#include "decimal_text.h"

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
// and a whole D/10 is read as the exact decimal 1eN.

namespace varnoke {
namespace {

// The decimal taken apart: |D| = digits * 10^exponent, digits without leading or trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Exponents beyond this cannot matter (the value is then 0, 1 or infinite) and keep the
// arithmetic far from overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

// The decimal taken apart by the readers' own scanner; this grammar is stricter in wanting
// digits before the point and after it, and nothing after the number.
std::optional<Decimal> parseDecimal(std::string_view text) {
    detail::DecimalParts parts;
    std::size_t end = 0;
    if (!detail::readLeadingDecimal(text, parts, end) || end != text.size() ||
        parts.integerDigits.empty()) {
        return std::nullopt;
    }
    const auto afterInteger = static_cast<std::size_t>(parts.integerDigits.data() - text.data()) +
                              parts.integerDigits.size();
    if (afterInteger < text.size() && text[afterInteger] == '.' && parts.fractionDigits.empty()) {
        return std::nullopt;
    }
    Decimal decimal;
    decimal.negative = parts.negative;
    std::int64_t exponent = 0;
    for (char c : parts.exponentDigits) {
        exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    }
    exponent = parts.exponentNegative ? -exponent : exponent;
    const auto fractionLength = static_cast<std::int64_t>(parts.fractionDigits.size());
    std::string digits(parts.integerDigits);
    digits.append(parts.fractionDigits);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return Decimal{decimal.negative, {}, 0};
    }
    const std::size_t last = digits.find_last_not_of('0');
    decimal.exponent =
        exponent - fractionLength + static_cast<std::int64_t>(digits.size() - 1 - last);
    decimal.digits = digits.substr(first, last - first + 1);
    return decimal;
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

// ---- Double-double arithmetic: a value is hi + lo with |lo| <= ulp(hi)/2. ----

struct DoubleDouble {
    double hi = 0;
    double lo = 0;
};

DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double t = kSplitter * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double error = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, error};
}

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    DoubleDouble p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

DoubleDouble operator/(DoubleDouble a, double d) {
    const double q1 = a.hi / d;
    const DoubleDouble p = twoProduct(q1, d);
    const DoubleDouble s = twoSum(a.hi, -p.hi);
    const double rest = s.lo - p.lo + a.lo;
    const double q2 = (s.hi + rest) / d;
    return quickTwoSum(q1, q2);
}

DoubleDouble fromInteger(std::uint64_t n) {
    const double hi = static_cast<double>(n);
    const auto rest = static_cast<std::int64_t>(n - static_cast<std::uint64_t>(hi));
    return quickTwoSum(hi, static_cast<double>(rest));
}

constexpr DoubleDouble kLog2Of10{0x1.a934f0979a371p+1, 0x1.7f2495fb7fa6dp-53};
constexpr DoubleDouble kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// Digits of the decimal the double-double carries; those beyond change the gain by less
// than 10^-32 of itself, far inside the error bound.
constexpr std::size_t kQuickDigits = 36;
constexpr std::size_t kChunkDigits = 18;

// The powers of ten that are exact doubles, written out rather than left to a C library's pow.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kLargestExactPower = 22;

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
        value =
            value * DoubleDouble{kExactPowersOfTen[rest.size()], 0} + fromInteger(chunkValue(rest));
    }
    std::int64_t exponent =
        decimal.exponent - 1 + static_cast<std::int64_t>(decimal.digits.size() - digits.size());
    for (; exponent > 0; --exponent) {
        value = value * DoubleDouble{10, 0};
    }
    for (; exponent < 0; exponent += kLargestExactPower) {
        value = value / kExactPowersOfTen[std::min(-exponent, kLargestExactPower)];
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

// ---- Natural numbers in 32-bit words, least significant first, for the exact evaluation. ----

using Natural = std::vector<std::uint32_t>;

void trim(Natural& n) {
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
}

Natural fromU64(std::uint64_t value) {
    Natural n{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim(n);
    return n;
}

std::size_t bitLength(const Natural& n) {
    if (n.empty()) {
        return 0;
    }
    std::size_t bits = 32 * (n.size() - 1);
    for (std::uint32_t top = n.back(); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

int compare(const Natural& a, const Natural& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Natural add(const Natural& a, const Natural& b) {
    Natural sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += (i < a.size() ? a[i] : 0ULL) + (i < b.size() ? b[i] : 0ULL);
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    trim(sum);
    return sum;
}

// a - b for a >= b.
Natural subtract(const Natural& a, const Natural& b) {
    Natural difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = static_cast<std::int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    trim(difference);
    return difference;
}

Natural multiply(const Natural& a, const Natural& b) {
    if (a.empty() || b.empty()) {
        return {};
    }
    Natural product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(product);
    return product;
}

Natural multiplySmall(const Natural& a, std::uint32_t factor) {
    return multiply(a, fromU64(factor));
}

// a / divisor, rounded down.
Natural divideSmall(const Natural& a, std::uint32_t divisor) {
    Natural quotient(a.size(), 0);
    std::uint64_t remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        remainder = (remainder << 32) | a[i];
        quotient[i] = static_cast<std::uint32_t>(remainder / divisor);
        remainder %= divisor;
    }
    trim(quotient);
    return quotient;
}

Natural shiftLeft(const Natural& a, std::size_t bits) {
    if (a.empty()) {
        return {};
    }
    Natural shifted(a.size() + bits / 32 + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t word = static_cast<std::uint64_t>(a[i]) << (bits % 32);
        shifted[i + bits / 32] |= static_cast<std::uint32_t>(word);
        shifted[i + bits / 32 + 1] |= static_cast<std::uint32_t>(word >> 32);
    }
    trim(shifted);
    return shifted;
}

Natural shiftRight(const Natural& a, std::size_t bits) {
    if (bits / 32 >= a.size()) {
        return {};
    }
    Natural shifted(a.size() - bits / 32, 0);
    for (std::size_t i = 0; i < shifted.size(); ++i) {
        std::uint64_t word = a[i + bits / 32];
        if (i + bits / 32 + 1 < a.size()) {
            word |= static_cast<std::uint64_t>(a[i + bits / 32 + 1]) << 32;
        }
        shifted[i] = static_cast<std::uint32_t>(word >> (bits % 32));
    }
    trim(shifted);
    return shifted;
}

Natural lowBits(const Natural& a, std::size_t bits) {
    return subtract(a, shiftLeft(shiftRight(a, bits), bits));
}

Natural powerOfTwo(std::size_t bits) {
    return shiftLeft(Natural{1}, bits);
}

std::uint64_t toU64(const Natural& n) {
    std::uint64_t value = 0;
    for (std::size_t i = std::min<std::size_t>(n.size(), 2); i-- > 0;) {
        value = (value << 32) | n[i];
    }
    return value;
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

Natural naturalFromDigits(std::string_view digits) {
    Natural n;
    for (char digit : digits) {
        n = add(multiplySmall(n, 10), fromU64(static_cast<std::uint64_t>(digit - '0')));
    }
    return n;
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
    Natural y = multiply(naturalFromDigits(decimal.digits), logs.ln10.value);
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

// The level a text writes, taken apart once, and the gain where it needs no evaluation; otherwise
// what evaluate gives.
template <typename Evaluate>
std::optional<double> gainOfText(std::string_view text, const Evaluate& evaluate) {
    const std::optional<Decimal> decimal = parseDecimal(text);
    if (!decimal) {
        return std::nullopt;
    }
    if (const std::optional<double> plain = gainWithoutEvaluation(*decimal)) {
        return plain;
    }
    return evaluate(*decimal);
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
    return gainOfText(text, [](const Decimal& decimal) {
        const std::optional<double> quick = quickGain(decimal);
        return quick ? *quick : exactGain(decimal);
    });
}

} // namespace varnoke

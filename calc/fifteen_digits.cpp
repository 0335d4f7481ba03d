#include "fifteen_digits.h"

#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNOKE_HAS_SSE2 1
#endif

#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
#include <charconv>
#include <system_error>
#endif

namespace varnoke::detail {
namespace {

constexpr std::uint64_t kSmallestFifteenDigits = 100'000'000'000'000;
constexpr std::uint64_t kBeyondFifteenDigits = 1'000'000'000'000'000;
constexpr int kLargestPlainExponent = kSignificantDigits - 1;
constexpr int kSmallestPlainExponent = -4;

#ifdef __SIZEOF_INT128__

// A GCC and clang extension, which -Wpedantic would flag without the keyword.
__extension__ typedef unsigned __int128 Wide;

constexpr std::array<std::uint64_t, 20> kPowersOfFive = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 5;
    }
    return powers;
}();

// A double as m·2^q with m an integer of 53 bits.
struct BinaryValue {
    std::uint64_t mantissa;
    int exponent;
};

// round-half-even(m·5^k·2^(q+k)) = round-half-even(x·10^k), exactly. Only called where the
// result is below 10^16, so that the product and the shifts stay inside 128 bits.
std::uint64_t scaledAndRounded(BinaryValue x, int k) {
    const Wide product = static_cast<Wide>(x.mantissa) * kPowersOfFive[static_cast<std::size_t>(k)];
    const int binaryExponent = x.exponent + k;
    if (binaryExponent >= 0) {
        return static_cast<std::uint64_t>(product << binaryExponent);
    }
    // Adding just under a half, and one more for an odd quotient, carries into the quotient
    // exactly when the part shifted out is above a half, or a half beside an odd quotient.
    const int shift = -binaryExponent;
    const Wide odd = (product >> shift) & 1;
    const Wide justUnderAHalf = (static_cast<Wide>(1) << (shift - 1)) - 1;
    return static_cast<std::uint64_t>((product + justUnderAHalf + odd) >> shift);
}

// The decimal exponent of a double, floor(log10(x)), from its binary one and its mantissa: each
// binade [2^e, 2^(e+1)) holds at most one power of ten, and the mantissas from that power on
// have the next decimal exponent. Tabulated for the binades the plain range reaches.
struct Binade {
    int decimalExponent;
    // The smallest mantissa of the next decimal exponent; 2^53 where no power lies inside.
    std::uint64_t nextAt;
};

constexpr int kFirstBinade = -17; // 2^-17 < 10^-5
constexpr int kLastBinade = 50;   // 2^51 > 10^15
constexpr std::uint64_t kNoPowerInside = std::uint64_t{1} << 53;

constexpr Wide powerOfTen(int n) {
    Wide power = 1;
    for (int i = 0; i < n; ++i) {
        power *= 10;
    }
    return power;
}

// floor(log10(2^e)) and, for the power of ten p above 2^e, the mantissa m with m·2^(e-52) = p
// rounded up, both in exact integers.
constexpr Binade binade(int e) {
    int exponent = 0;
    if (e >= 0) {
        const Wide two = static_cast<Wide>(1) << e;
        while (powerOfTen(exponent + 1) <= two) {
            ++exponent;
        }
    } else {
        const Wide two = static_cast<Wide>(1) << -e;
        while (powerOfTen(-exponent) < two) {
            --exponent;
        }
    }
    // The next power p = 10^(exponent+1) as a mantissa: p·2^(52-e).
    const int next = exponent + 1;
    Wide mantissa = 0;
    if (next >= 0) {
        const Wide scaled = powerOfTen(next) << (52 - e);
        mantissa = scaled;
    } else {
        const Wide numerator = static_cast<Wide>(1) << (52 - e);
        const Wide divisor = powerOfTen(-next);
        mantissa = (numerator + divisor - 1) / divisor;
    }
    return {exponent,
            mantissa >= kNoPowerInside ? kNoPowerInside : static_cast<std::uint64_t>(mantissa)};
}

constexpr std::array<Binade, kLastBinade - kFirstBinade + 1> kBinades = [] {
    std::array<Binade, kLastBinade - kFirstBinade + 1> binades{};
    for (int e = kFirstBinade; e <= kLastBinade; ++e) {
        binades[static_cast<std::size_t>(e - kFirstBinade)] = binade(e);
    }
    return binades;
}();

// The sixteen characters of two numbers of eight digits, the first digit in the lowest byte, and
// how many of them stand before the trailing zeros. The digits are worked out side by side in
// lanes: a table of digit pairs would need a load for every pair, and a loop over the digits a
// branch that the trailing zeros make hard to predict. Each step halves the lanes: four digits
// in a lane, then two, then one. The quotients are multiplications by rounded-up reciprocals,
// exact for every lane value they meet; no lane's product reaches the next lane.
struct Characters {
    Wide text;
    std::size_t significant;
};

constexpr bool dividesExactly(std::uint64_t reciprocal, int shift, std::uint64_t divisor,
                              std::uint64_t below) {
    for (std::uint64_t lane = 0; lane < below; ++lane) {
        if ((lane * reciprocal >> shift) != lane / divisor) {
            return false;
        }
    }
    return true;
}

#ifdef VARNOKE_HAS_SSE2

// In the sixteen bytes of an SSE2 register. 109951163/2^40 is x/10^4 rounded up by less than
// 0.23/2^40, too little to reach the next integer for any x below 4.9·10^8.
static_assert(dividesExactly(5'243, 19, 100, 10'000) && dividesExactly(6'554, 16, 10, 100));

Characters asCharacters(std::uint32_t firstEight, std::uint32_t lastEight) {
    const __m128i eights = _mm_set_epi64x(lastEight, firstEight);
    const __m128i high4 = _mm_srli_epi64(_mm_mul_epu32(eights, _mm_set1_epi32(109'951'163)), 40);
    const __m128i low4 = _mm_sub_epi32(eights, _mm_mul_epu32(high4, _mm_set1_epi32(10'000)));
    const __m128i fours = _mm_or_si128(high4, _mm_slli_epi64(low4, 32));
    const __m128i high2 = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5'243)), 3);
    const __m128i low2 = _mm_sub_epi16(fours, _mm_mullo_epi16(high2, _mm_set1_epi32(100)));
    const __m128i twos = _mm_or_si128(high2, _mm_slli_epi32(low2, 16));
    const __m128i high1 = _mm_mulhi_epu16(twos, _mm_set1_epi16(6'554));
    const __m128i low1 = _mm_sub_epi16(twos, _mm_mullo_epi16(high1, _mm_set1_epi16(10)));
    const __m128i digits = _mm_or_si128(high1, _mm_slli_epi16(low1, 8));
    const auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())));
    // The first digit is never 0, so some bit is set.
    const unsigned nonZero = ~zeros & 0xFFFF;
    Characters characters{0, static_cast<std::size_t>(32 - std::countl_zero(nonZero))};
    const __m128i text = _mm_or_si128(digits, _mm_set1_epi8('0'));
    std::memcpy(&characters.text, &text, sizeof text);
    return characters;
}

#else

// In the lanes of 64-bit words (SWAR).
constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030;

static_assert(dividesExactly(10'486, 20, 100, 10'000) && dividesExactly(103, 10, 10, 100));

constexpr std::uint64_t eightDigits(std::uint32_t value) {
    const std::uint64_t high = value / 10'000;
    std::uint64_t lanes = high | (value - high * 10'000) << 32;
    const std::uint64_t hundreds = (lanes * 10'486 >> 20) & 0x0000'007F'0000'007F;
    lanes = hundreds | (lanes - hundreds * 100) << 16;
    const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F'000F'000F'000F;
    return tens | (lanes - tens * 10) << 8;
}

static_assert(eightDigits(12'345'678) == 0x0807'0605'0403'0201);

Characters asCharacters(std::uint32_t firstEight, std::uint32_t lastEight) {
    const std::uint64_t first = eightDigits(firstEight);
    const std::uint64_t last = eightDigits(lastEight);
    // The zero bytes at the top of the words are the trailing zeros.
    constexpr int kDigitsPerWord = 8;
    const int trailingZeros =
        last != 0 ? std::countl_zero(last) / 8 : kDigitsPerWord + std::countl_zero(first) / 8;
    return {static_cast<Wide>(last | kZeroCharacters) << 64 | (first | kZeroCharacters),
            static_cast<std::size_t>(2 * kDigitsPerWord - trailingZeros)};
}

#endif

// Sixteen characters, the lowest byte first, at out.
void store(Wide characters, char* out) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &characters, sizeof characters);
    } else {
        for (std::size_t i = 0; i < sizeof characters; ++i) {
            out[i] = static_cast<char>(characters >> (8 * i));
        }
    }
}

char* writePoint(std::string_view point, char* out) {
    if (point.size() == 1) {
        *out = point.front();
        return out + 1;
    }
    return std::copy(point.begin(), point.end(), out);
}

// Fifteen digits, as eight and seven with a sixteenth 0, and where the point goes among them.
struct PlainDigits {
    std::uint32_t firstEight;
    std::uint32_t lastEight;
    int decimalExponent;
};

// The fifteen digits laid out for decimal exponent -4 to 14, trailing zeros dropped. Stores
// sixteen bytes at a time, so it may write past the end it returns.
constexpr std::size_t kStored = sizeof(Wide);
// The furthest it writes, besides the point: fourteen integer digits and a block, or "0",
// three zeros and a block.
static_assert(kSignificantDigits - 1 + kStored <= kExactDigitsReach &&
              1 + 3 + kStored <= kExactDigitsReach);

char* layOutPlain(const PlainDigits& plain, std::string_view point, char* out) {
    const int decimalExponent = plain.decimalExponent;
    const auto [digits, last] = asCharacters(plain.firstEight, plain.lastEight);
    if (decimalExponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(decimalExponent) + 1;
        store(digits, out);
        if (last <= integerDigits) {
            return out + integerDigits;
        }
        out = writePoint(point, out + integerDigits);
        store(digits >> (8 * integerDigits), out);
        return out + (last - integerDigits);
    }
    *out++ = '0';
    out = writePoint(point, out);
    std::memcpy(out, "0000", 4);
    out += -decimalExponent - 1;
    store(digits, out);
    return out + last;
}

bool toPlainDigits(double magnitude, PlainDigits& plain) {
    assert(magnitude >= 0.0);
    // memcpy, not std::bit_cast, which the libc++ 13 of Emscripten 3.1 lacks.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biasedExponent = static_cast<int>(bits >> 52);
    if (biasedExponent == 0 || biasedExponent >= 0x7FF) {
        return false; // zero, subnormal or not finite
    }
    constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
    const BinaryValue x{(bits & (kHiddenBit - 1)) | kHiddenBit, biasedExponent - 1075};

    const int binaryExponent = x.exponent + 52;
    if (binaryExponent < kFirstBinade || binaryExponent > kLastBinade) {
        return false;
    }
    const Binade& binade = kBinades[static_cast<std::size_t>(binaryExponent - kFirstBinade)];
    int decimalExponent = binade.decimalExponent + (x.mantissa >= binade.nextAt ? 1 : 0);
    // Just below 10^-4, the digits may round up to it; those are left to the standard library.
    if (decimalExponent < kSmallestPlainExponent || decimalExponent > kLargestPlainExponent) {
        return false;
    }
    std::uint64_t digits = scaledAndRounded(x, kLargestPlainExponent - decimalExponent);
    assert(digits >= kSmallestFifteenDigits && digits <= kBeyondFifteenDigits);
    if (digits == kBeyondFifteenDigits) {
        // 999999999999999.5 and above round to the next power of ten.
        digits = kSmallestFifteenDigits;
        if (++decimalExponent > kLargestPlainExponent) {
            return false;
        }
    }
    // The fifteen digits as eight and seven, and a sixteenth 0.
    plain = {static_cast<std::uint32_t>(digits / 10'000'000),
             static_cast<std::uint32_t>(digits % 10'000'000 * 10), decimalExponent};
    return true;
}

#endif // __SIZEOF_INT128__

// Whether a byte snprintf wrote belongs to its decimal point: any byte that is no digit, sign
// or exponent letter does, in whatever locale it wrote (a point may take several bytes).
bool isPartOfPoint(char c) {
    return !isDigit(c) && c != '-' && c != '+' && c != 'e';
}

} // namespace

char* exactFifteenDigits(double magnitude, std::string_view point, char* out) {
#ifdef __SIZEOF_INT128__
    assert(magnitude > 0.0);
    PlainDigits plain;
    return toPlainDigits(magnitude, plain) ? layOutPlain(plain, point, out) : nullptr;
#else
    (void)magnitude;
    (void)point;
    (void)out;
    return nullptr;
#endif
}

void exactFifteenDigitsOfEach(std::span<const double> magnitudes, std::string_view point,
                              char* const* outs, char** ends) {
    assert(magnitudes.size() <= kMostAtOnce);
#ifdef __SIZEOF_INT128__
    std::array<PlainDigits, kMostAtOnce> plain;
    std::array<bool, kMostAtOnce> taken{};
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        taken[i] = toPlainDigits(magnitudes[i], plain[i]);
    }
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        ends[i] = taken[i] ? layOutPlain(plain[i], point, outs[i]) : nullptr;
    }
#else
    (void)point;
    (void)outs;
    std::fill(ends, ends + magnitudes.size(), nullptr);
#endif
}

// printf writes the decimal point of the C library's current locale. The core and the command
// line never call setlocale, so that is the C locale's "."; but Qt's application object sets
// the user's locale on Unix, and a host program may too, so whatever point it wrote ("," in
// German) is turned back into "." here. "%g" groups no digits in any locale.
char* printfFifteenDigits(double magnitude, char* out) {
    char text[kFifteenDigitsCapacity + 16];
    const int length = std::snprintf(text, sizeof text, "%.*g", kSignificantDigits, magnitude);
    assert(length > 0 && static_cast<std::size_t>(length) < sizeof text);
    const char* end = text + length;
    for (const char* c = text; c != end;) {
        if (isPartOfPoint(*c)) {
            *out++ = '.';
            while (c != end && isPartOfPoint(*c)) {
                ++c;
            }
        } else {
            *out++ = *c++;
        }
    }
    return out;
}

#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
char* toCharsFifteenDigits(double magnitude, char* out) {
    const auto [end, error] = std::to_chars(out, out + kFifteenDigitsCapacity, magnitude,
                                            std::chars_format::general, kSignificantDigits);
    assert(error == std::errc());
    (void)error;
    return end;
}
#endif

char* standardFifteenDigits(double magnitude, char* out) {
#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
    return toCharsFifteenDigits(magnitude, out);
#else
    return printfFifteenDigits(magnitude, out);
#endif
}

} // namespace varnoke::detail

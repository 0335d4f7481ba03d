#include "fifteen_digits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// x·10^k = m·5^k·2^(q+k), split into its integer part and what is left below it, exactly.
struct Scaled {
    std::uint64_t whole;
    // The part below the integer as a fraction of 2^shift; shift is 0 for an integer.
    Wide remainder;
    int shift;
};

Scaled scaled(BinaryValue x, int k) {
    const Wide product = static_cast<Wide>(x.mantissa) * kPowersOfFive[static_cast<std::size_t>(k)];
    const int binaryExponent = x.exponent + k;
    if (binaryExponent >= 0) {
        // Only called where the result is below 10^16: the shift cannot overflow.
        return {static_cast<std::uint64_t>(product << binaryExponent), 0, 0};
    }
    const int shift = -binaryExponent;
    const Wide below = (static_cast<Wide>(1) << shift) - 1;
    return {static_cast<std::uint64_t>(product >> shift), product & below, shift};
}

std::uint64_t roundedHalfToEven(const Scaled& value) {
    if (value.shift == 0) {
        return value.whole;
    }
    const Wide half = static_cast<Wide>(1) << (value.shift - 1);
    const bool up = value.remainder > half || (value.remainder == half && (value.whole & 1) != 0);
    return value.whole + (up ? 1 : 0);
}

// floor(log10(2^e)) for the small e the exact range has, or one less; checked by the caller.
int estimatedDecimalExponent(int binaryExponent) {
    // 1233 / 4096 is log10(2) to five digits; >> on a negative product rounds down.
    return (binaryExponent * 1233) >> 12;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// The fifteen digits of 10^14 <= value < 10^15.
void writeFifteenDigits(std::uint64_t value, char* out) {
    out[14] = static_cast<char>('0' + value % 10);
    value /= 10;
    for (int i = 12; i >= 0; i -= 2) {
        const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        out[i] = kDigitPairs[pair];
        out[i + 1] = kDigitPairs[pair + 1];
    }
}

char* writePoint(std::string_view point, char* out) {
    return std::copy(point.begin(), point.end(), out);
}

// The fifteen digits laid out for decimal exponent -4 to 14, trailing zeros dropped.
char* layOutPlain(const char* digits, int decimalExponent, std::string_view point, char* out) {
    std::size_t last = kSignificantDigits;
    while (last > 1 && digits[last - 1] == '0') {
        --last;
    }
    if (decimalExponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(decimalExponent) + 1;
        out = std::copy(digits, digits + integerDigits, out);
        if (last > integerDigits) {
            out = writePoint(point, out);
            out = std::copy(digits + integerDigits, digits + last, out);
        }
        return out;
    }
    *out++ = '0';
    out = writePoint(point, out);
    out = std::fill_n(out, -decimalExponent - 1, '0');
    return std::copy(digits, digits + last, out);
}

#endif // __SIZEOF_INT128__

// The length of a C-locale point that snprintf wrote: any byte that is no digit, sign or
// exponent letter belongs to it.
bool isPartOfPoint(char c) {
    return !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e';
}

} // namespace

char* exactFifteenDigits(double magnitude, std::string_view point, char* out) {
#ifdef __SIZEOF_INT128__
    assert(magnitude > 0.0);
    // memcpy, not std::bit_cast, which the libc++ 13 of Emscripten 3.1 lacks.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biasedExponent = static_cast<int>(bits >> 52);
    if (biasedExponent == 0 || biasedExponent >= 0x7FF) {
        return nullptr; // subnormal or not finite
    }
    constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
    const BinaryValue x{(bits & (kHiddenBit - 1)) | kHiddenBit, biasedExponent - 1075};

    int decimalExponent = estimatedDecimalExponent(x.exponent + 52);
    if (decimalExponent < kSmallestPlainExponent - 1 || decimalExponent > kLargestPlainExponent) {
        return nullptr;
    }
    Scaled value = scaled(x, kLargestPlainExponent - decimalExponent);
    if (value.whole >= kBeyondFifteenDigits || value.whole < kSmallestFifteenDigits) {
        decimalExponent += value.whole >= kBeyondFifteenDigits ? 1 : -1;
        if (decimalExponent < kSmallestPlainExponent || decimalExponent > kLargestPlainExponent) {
            return nullptr;
        }
        value = scaled(x, kLargestPlainExponent - decimalExponent);
    }
    if (decimalExponent < kSmallestPlainExponent) {
        return nullptr;
    }
    assert(value.whole >= kSmallestFifteenDigits && value.whole < kBeyondFifteenDigits);

    std::uint64_t digits = roundedHalfToEven(value);
    if (digits == kBeyondFifteenDigits) {
        // 999999999999999.5 and above round to the next power of ten.
        digits = kSmallestFifteenDigits;
        if (++decimalExponent > kLargestPlainExponent) {
            return nullptr;
        }
    }
    char text[kSignificantDigits];
    writeFifteenDigits(digits, text);
    return layOutPlain(text, decimalExponent, point, out);
#else
    (void)magnitude;
    (void)point;
    (void)out;
    return nullptr;
#endif
}

// Nothing in our programs calls setlocale, so printf writes numbers in the C locale; should a
// host program have set another, its decimal point is turned back into ".".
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

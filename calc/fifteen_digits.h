#pragma once

// The three ways of writing a positive finite double to fifteen significant digits as
// to_chars(general, 15) does (plain notation for decimal exponents -4 to 14, otherwise a
// mantissa, "e", the exponent's sign and at least two exponent digits; trailing zeros dropped).
// formatNumber uses the exact one where it applies and one of the others elsewhere; the tests
// hold them to each other.

#include <cstddef>
#include <span>
#include <string_view>

namespace varnoke::detail {

inline constexpr int kSignificantDigits = 15;
// Room that the fifteen digits of any double need, with a decimal point of one byte.
inline constexpr std::size_t kFifteenDigitsCapacity = 32;
inline constexpr std::size_t kExactDigitsReach = 30;

// Exact integer arithmetic for normal doubles whose decimal exponent, once rounded to fifteen
// digits, is -4 to 14: the digits, with point between the integer and the fraction. Returns
// nullptr for every other value. It writes whole blocks, so bytes past the end it returns may
// change: out needs room for kExactDigitsReach bytes and point.
char* exactFifteenDigits(double magnitude, std::string_view point, char* out);

// exactFifteenDigits for several magnitudes (0 too, which it does not take), each written at its
// own place: the digits of all are worked out before any is laid out, so that the work on them
// overlaps. ends[i] is nullptr where exactFifteenDigits gives nullptr.
inline constexpr std::size_t kMostAtOnce = 8;
void exactFifteenDigitsOfEach(std::span<const double> magnitudes, std::string_view point,
                              char* const* outs, char** ends);

// snprintf("%.*g"), for standard libraries without to_chars for double. The decimal point is
// always written as ".".
char* printfFifteenDigits(double magnitude, char* out);

#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
char* toCharsFifteenDigits(double magnitude, char* out);
#endif

// The standard library's way: to_chars where it has one for double, printf otherwise.
char* standardFifteenDigits(double magnitude, char* out);

} // namespace varnoke::detail

#pragma once

// Natural numbers of any size in 32-bit words, least significant first: the one big-integer
// type of the exact steps, the decibel evaluation's fixed point and the ranges' sums alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::exact {

// No leading zero words: zero is empty.
using Natural = std::vector<std::uint32_t>;

Natural fromU64(std::uint64_t value);
// The number the ASCII decimal digits write ("" is zero).
Natural fromDigits(std::string_view digits);
// Its decimal digits without leading zeros, "0" for zero.
std::string toDigits(const Natural& n);
// The low 64 bits.
std::uint64_t toU64(const Natural& n);

std::size_t bitLength(const Natural& n);
// -1, 0 or 1 as a is below, equal to or above b.
int compare(const Natural& a, const Natural& b);

Natural add(const Natural& a, const Natural& b);
// a - b for a >= b.
Natural subtract(const Natural& a, const Natural& b);
Natural multiply(const Natural& a, const Natural& b);
Natural multiplySmall(const Natural& a, std::uint32_t factor);
// a * 10^power.
Natural timesPowerOfTen(Natural a, std::size_t power);
// a / divisor, rounded down.
Natural divideSmall(const Natural& a, std::uint32_t divisor);

Natural shiftLeft(const Natural& a, std::size_t bits);
Natural shiftRight(const Natural& a, std::size_t bits);
// a mod 2^bits.
Natural lowBits(const Natural& a, std::size_t bits);
Natural powerOfTwo(std::size_t bits);

} // namespace varnoke::exact

/*
 * Does schoolbook arithmetic on word vectors, carrying through 64-bit intermediates. Results are
 * trimmed of high zero words before they are returned, because comparison, bit length and the zero
 * tests read the vector's size as the number's magnitude. Decimal text goes in and out in chunks
 * of nine digits, built on the same multiplication and addition. Operands are expected to be
 * trimmed already; nothing here checks that.
 */
#include "natural.h"

#include <algorithm>

namespace varnoke::exact {
namespace {

void trim(Natural& n) {
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
}

} // namespace

Natural fromU64(std::uint64_t value) {
    Natural n{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim(n);
    return n;
}

std::size_t bitLength(const Natural& n) {
    if (n.empty()) {
        return 0;
    }
    // Words below the top one count in full, so {0, 5} has 32 + 3 = 35 bits.
    std::size_t bits = 32 * (n.size() - 1);
    for (std::uint32_t top = n.back(); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

int compare(const Natural& a, const Natural& b) {
    // Without high zero words, the longer number is the larger one.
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
    // The extra word takes the last carry; trim drops it when it stays zero.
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
        // A negative difference borrows 2^32 from the next word. A borrow left after the top word
        // is lost, hence the need for a >= b.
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
            // Cannot overflow: (2^32 - 1)^2 plus two further words of at most 2^32 - 1 is exactly
            // 2^64 - 1.
            carry += static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        // Earlier rows end one word lower, so this word is still zero and can be assigned.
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
        // The remainder stays below the divisor, so each quotient fits in one word. The divisor
        // must not be zero.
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
        // Widening first keeps the high half defined when bits % 32 is 0, where it is simply zero.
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
    // Shifting down and back up clears the low bits: for 13 and 2 bits, 13 - 12 = 1.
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

Natural fromDigits(std::string_view digits) {
    // Nine digits at a time: 10^9 fits in a word.
    Natural n;
    std::size_t first = 0;
    while (first < digits.size()) {
        const std::size_t length = std::min<std::size_t>(9, digits.size() - first);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t i = first; i < first + length; ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            scale *= 10;
        }
        // The scale matches the chunk's length, so a short last chunk works too: "1234567890123"
        // gives 123456789 * 10^4 + 123.
        n = add(multiplySmall(n, scale), fromU64(chunk));
        first += length;
    }
    return n;
}

std::string toDigits(const Natural& n) {
    // Nine digits at a time, least significant first, from the remainders by 10^9.
    std::string digits;
    Natural rest = n;
    while (!rest.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t i = rest.size(); i-- > 0;) {
            remainder = (remainder << 32) | rest[i];
            rest[i] = static_cast<std::uint32_t>(remainder / 1'000'000'000);
            remainder %= 1'000'000'000;
        }
        trim(rest);
        // Inner chunks keep their zeros, while the topmost stops at its last nonzero digit.
        // Trimming first lets rest.empty() tell them apart: 1000000005 yields 5 and eight zeros,
        // then 1.
        for (int i = 0; i < 9 && (!rest.empty() || remainder != 0); ++i) {
            digits.push_back(static_cast<char>('0' + remainder % 10));
            remainder /= 10;
        }
    }
    if (digits.empty()) {
        return "0";
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

Natural timesPowerOfTen(Natural a, std::size_t power) {
    // For a power of 20 this multiplies by 10^9 twice and leaves 10^2, so rest never exceeds 10^8.
    for (; power >= 9; power -= 9) {
        a = multiplySmall(a, 1'000'000'000);
    }
    std::uint32_t rest = 1;
    for (; power > 0; --power) {
        rest *= 10;
    }
    return rest == 1 ? a : multiplySmall(a, rest);
}

} // namespace varnoke::exact

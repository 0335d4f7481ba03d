#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNOKE_HAS_SSE2 1
#endif

namespace varnoke::cli {

namespace detail {

// The bytes holdsAnyByteOf looks for, as a table for the bytes past the last word.
template <bool kBelowBlank, char... kBytes>
inline constexpr std::array<bool, 256> kByteTable = [] {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        table[byte] = kBelowBlank && (byte < 0x20 || byte >= 0x80);
    }
    ((table[static_cast<unsigned char>(kBytes)] = true), ...);
    return table;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether a word of eight bytes holds the byte c: the classic test for a zero byte in w ^ c...c.
constexpr bool holdsByte(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

// Whether a word holds a byte below the blank or at or above 0x80: a borrow reaches a high bit
// only past a byte below 0x20, so the test is exact for the word as a whole.
constexpr bool holdsByteBelowBlank(std::uint64_t word) {
    return (word & kHighBits) != 0 || ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
}

} // namespace detail

// Whether the text holds any of kBytes or, with kBelowBlank, any byte below the blank taken as
// signed: the controls but DEL, and every byte of a multibyte character. Sixteen bytes at a time
// where there is SSE2, then eight in a word, the rest one by one: a whole row of short fields is
// a block or two.
template <bool kBelowBlank, char... kBytes> bool holdsAnyByteOf(std::string_view text) {
    std::size_t at = 0;
#ifdef VARNOKE_HAS_SSE2
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        __m128i any = kBelowBlank ? _mm_cmplt_epi8(block, _mm_set1_epi8(' ')) : _mm_setzero_si128();
        ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(kBytes)))), ...);
        if (_mm_movemask_epi8(any) != 0) {
            return true;
        }
    }
#endif
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((kBelowBlank && detail::holdsByteBelowBlank(word)) ||
            (detail::holdsByte(word, kBytes) || ...)) {
            return true;
        }
    }
    for (; at < text.size(); ++at) {
        if (detail::kByteTable<kBelowBlank, kBytes...>[static_cast<unsigned char>(text[at])]) {
            return true;
        }
    }
    return false;
}

// The stretch of the input that a record's fields stand in, when they stand in it in order,
// each at most one byte after the one before, or, with a separator, exactly that byte after it.
// Nothing where they do not stand so (a field that was unquoted into a buffer of its own, a
// missing field): then each is looked at alone.
std::optional<std::string_view> stretchOfFields(std::span<const std::string_view> fields,
                                                std::optional<char> separator);

} // namespace varnoke::cli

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

namespace varnoke::tables {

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
// where there is SSE2, else eight in a word; the bytes past the last whole block are looked at
// in one more block that ends with the text and overlaps the one before, which a yes-or-no
// answer allows. Only a text shorter than a word goes byte by byte.
template <bool kBelowBlank, char... kBytes> bool holdsAnyByteOf(std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
#ifdef VARNOKE_HAS_SSE2
    const auto blockHolds = [](const char* at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i any = kBelowBlank ? _mm_cmplt_epi8(block, _mm_set1_epi8(' ')) : _mm_setzero_si128();
        ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(kBytes)))), ...);
        return _mm_movemask_epi8(any) != 0;
    };
    if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) {
            if (blockHolds(data + at)) {
                return true;
            }
        }
        return blockHolds(data + size - 16);
    }
#endif
    const auto wordHolds = [](const char* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return (kBelowBlank && detail::holdsByteBelowBlank(word)) ||
               (detail::holdsByte(word, kBytes) || ...);
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (wordHolds(data + at)) {
                return true;
            }
        }
        return wordHolds(data + size - 8);
    }
    for (std::size_t at = 0; at < size; ++at) {
        if (detail::kByteTable<kBelowBlank, kBytes...>[static_cast<unsigned char>(data[at])]) {
            return true;
        }
    }
    return false;
}

// The stretch of the input that a record's fields stand in, when they stand in it in order,
// each at most one byte after the one before, or, with a separator, exactly that byte after it.
// Nothing where they do not stand so (a field that was unquoted into a buffer of its own, a
// missing field): then each is looked at alone. Inline, so that each writer gets it with its
// own separator folded in: a call cost as much as the scan of a short row.
inline std::optional<std::string_view> stretchOfFields(std::span<const std::string_view> fields,
                                                       std::optional<char> separator) {
    if (fields.empty()) {
        return std::nullopt;
    }
    // Compared as addresses: a missing field has no pointer to step from.
    const auto address = [](const char* pointer) {
        return reinterpret_cast<std::uintptr_t>(pointer);
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].data() == nullptr) {
            return std::nullopt;
        }
        if (i == 0) {
            continue;
        }
        const std::uintptr_t previousEnd = address(fields[i - 1].data()) + fields[i - 1].size();
        const std::uintptr_t start = address(fields[i].data());
        const bool placed = separator ? start == previousEnd + 1 &&
                                            fields[i - 1].data()[fields[i - 1].size()] == *separator
                                      : start >= previousEnd && start <= previousEnd + 1;
        if (!placed) {
            return std::nullopt;
        }
    }
    const char* begin = fields.front().data();
    return std::string_view(
        begin, static_cast<std::size_t>(fields.back().data() + fields.back().size() - begin));
}

} // namespace varnoke::tables

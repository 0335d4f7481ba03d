#pragma once

#include "cli/design_evaluator.h"
#include "cli/io.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace varnoke::cli {

// A result's text as a piece of a line: copied in a block of the whole capacity.
struct ResultPiece {
    const ResultTexts& results;
    std::size_t index;
};

// One line written straight into the sink's buffer through a pointer of its own, which stays in
// a register: every append through the sink would load its size and buffer again, as a char
// written may alias them. Every append is checked against the bytes reserved, so that a bound
// worked out wrong throws OutputOverrun instead of writing past them; an append of several
// pieces checks their sizes together, once, before it copies any of them. commit hands the line
// over, and a line never committed leaves the sink as it was.
class LineBuffer {
public:
    LineBuffer(BufferedSink& out, std::size_t mostBytes)
        : m_out(out)
        , m_at(out.reserve(mostBytes))
        , m_end(m_at + mostBytes)
        , m_reserved(mostBytes) {}
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    // Appends each piece: a std::string_view, a char or a ResultPiece.
    template <typename... Pieces> void append(const Pieces&... pieces) {
        room((bytesOf(pieces) + ...));
        (put(pieces), ...);
    }
    void appendResult(const ResultTexts& results, std::size_t result) {
        append(ResultPiece{results, result});
    }
    // The place of the last character, to overwrite it.
    char& back() { return m_at[-1]; }
    void commit() { m_out.commit(m_at); }

private:
    void room(std::size_t size) const {
        if (size > static_cast<std::size_t>(m_end - m_at)) {
            throw OutputOverrun(m_reserved);
        }
    }

    static std::size_t bytesOf(std::string_view text) { return text.size(); }
    static std::size_t bytesOf(char) { return 1; }
    static std::size_t bytesOf(const ResultPiece&) { return kFormattedNumberCapacity; }

    void put(std::string_view text) {
        copy(text.data(), text.size(), m_at);
        m_at += text.size();
    }
    void put(char c) { *m_at++ = c; }
    void put(const ResultPiece& result) { m_at = result.results.copyTo(result.index, m_at); }

    // Most texts here are labels, units and numbers of a few bytes: two fixed-size copies that
    // overlap cost less than a call of memcpy with its length.
    static void copy(const char* from, std::size_t size, char* to) {
        if (size >= 8 && size <= 16) {
            copyBlock<8>(from, to);
            copyBlock<8>(from + size - 8, to + size - 8);
        } else if (size >= 4 && size < 8) {
            copyBlock<4>(from, to);
            copyBlock<4>(from + size - 4, to + size - 4);
        } else if (size < 4) {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(to, from, size);
        }
    }
    template <std::size_t kSize> static void copyBlock(const char* from, char* to) {
        std::array<char, kSize> block;
        std::memcpy(block.data(), from, kSize);
        std::memcpy(to, block.data(), kSize);
    }

    BufferedSink& m_out;
    char* m_at;
    char* m_end;
    std::size_t m_reserved;
};

} // namespace varnoke::cli

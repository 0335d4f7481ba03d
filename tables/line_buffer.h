#pragma once

#include "tables/design_evaluator.h"
#include "tables/io.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace varnoke::tables {

// A result's text as a piece of a line: copied in a block of the whole capacity.
struct ResultPiece {
    const ResultTexts& results;
    std::size_t index;
};

// Each result's text between fixed texts of its own (a label and a unit, a JSON name and a
// quote), made once for a run, their sizes summed once: a line's results are then checked
// against its reserve together. The texts never change once made, so the sums stay right.
class ResultFrames {
public:
    static constexpr std::size_t kCount = kHornResultCount;

    ResultFrames(std::array<std::string, kCount> before, std::array<std::string, kCount> after)
        : m_before(std::move(before))
        , m_after(std::move(after)) {
        for (std::size_t i = 0; i < kCount; ++i) {
            m_bytes[i + 1] =
                m_bytes[i] + m_before[i].size() + kFormattedNumberCapacity + m_after[i].size();
        }
    }

private:
    friend class LineBuffer;
    std::array<std::string, kCount> m_before;
    std::array<std::string, kCount> m_after;
    // The bytes of the first n results in their frames, a result counted as its whole block.
    std::array<std::size_t, kCount + 1> m_bytes{};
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
    // The first count results, each in its frames.
    void appendResults(const ResultFrames& frames, const ResultTexts& results, std::size_t count) {
        room(frames.m_bytes[count]);
        for (std::size_t i = 0; i < count; ++i) {
            put(frames.m_before[i]);
            put(ResultPiece{results, i});
            put(frames.m_after[i]);
        }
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

} // namespace varnoke::tables

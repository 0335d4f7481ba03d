#pragma once

// Byte streams held in strings, for tests that read and write tables without files.

#include "tables/io.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace varnoke::tables::testing {

// Hands out its text in pieces of at most pieceSize bytes, to cross every buffer boundary.
class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string text, std::size_t pieceSize = 1 << 16)
        : m_text(std::move(text))
        , m_pieceSize(pieceSize) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, m_pieceSize, m_text.size() - m_pos});
        std::copy_n(m_text.data() + m_pos, count, buffer);
        m_pos += count;
        return count;
    }

private:
    std::string m_text;
    std::size_t m_pieceSize;
    std::size_t m_pos = 0;
};

class StringSink final : public ByteSink {
public:
    std::string text;
    void write(std::string_view bytes) override { text.append(bytes); }
};

} // namespace varnoke::tables::testing

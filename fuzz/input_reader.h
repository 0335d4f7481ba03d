#pragma once

// Takes a fuzz input apart into a choice and texts without libFuzzer's headers, so that the
// targets also build with g++ for the corpus replay. The layout is the one libFuzzer's own
// provider reads, which keeps the committed seeds meaningful: a choice comes from the last
// byte, a text runs from the front up to a backslash followed by any other byte ("\\" stands
// for one backslash).

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnoke::fuzz {

class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

    // A number below `count`, from the last byte read as a digit: '0' gives 0, '1' gives 1 and
    // so on, wrapping around, so that seeds can name their choice in plain text.
    std::size_t digitChoice(std::size_t count) {
        if (m_size == 0) {
            return 0;
        }
        --m_size;
        return static_cast<std::uint8_t>(m_data[m_size] - '0') % count;
    }

    // The next text, of at most `longest` characters.
    std::string text(std::size_t longest) {
        std::string out;
        while (out.size() < longest && m_size != 0) {
            char next = take();
            if (next == '\\' && m_size != 0) {
                next = take();
                if (next != '\\') {
                    break;
                }
            }
            out.push_back(next);
        }
        return out;
    }

private:
    char take() {
        const auto byte = static_cast<char>(*m_data);
        ++m_data;
        --m_size;
        return byte;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace varnoke::fuzz

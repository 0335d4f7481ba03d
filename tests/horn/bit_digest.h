#pragma once

// What the bit-for-bit tests share: seeded doubles in [0, 1), the same on every target, and an
// FNV-1a digest of the bits of the doubles folded into it.

#include <cstdint>
#include <cstring>

namespace varnoke::testing {

class SeededDoubles {
public:
    explicit SeededDoubles(std::uint64_t seed)
        : m_state(seed) {}

    double next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) * 0x1p-53;
    }

private:
    std::uint64_t m_state;
};

class BitDigest {
public:
    void fold(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            m_digest = (m_digest ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ULL;
        }
    }
    std::uint64_t value() const { return m_digest; }

private:
    std::uint64_t m_digest = 14695981039346656037ULL;
};

} // namespace varnoke::testing

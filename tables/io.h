#pragma once

#include "i18n/messages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoke::tables {

// The UTF-8 byte-order mark that files from Windows often begin with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A file or stream that cannot be opened, read or written; the text says which and why.
class IoError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// A line of output that took more bytes than were reserved for it: a fault in the program,
// found before any byte past the reserve is written or passed on.
class OutputOverrun : public std::logic_error {
public:
    explicit OutputOverrun(std::size_t reserved)
        : std::logic_error("a line of output outgrew the " + std::to_string(reserved) +
                           " bytes reserved for it") {}
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer and returns how many; 0 only at the end of the input.
    // Throws IoError when the input cannot be read.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of the bytes or throws IoError.
    virtual void write(std::string_view bytes) = 0;
};

// Collects small writes and hands them to a sink in large pieces: one write call per
// few hundred designs instead of one per field.
class BufferedSink {
public:
    explicit BufferedSink(ByteSink& sink)
        : m_sink(sink)
        , m_capacity(kFlushSize + kSlack)
        , m_buffer(std::make_unique<char[]>(m_capacity)) {}
    BufferedSink(const BufferedSink&) = delete;
    BufferedSink& operator=(const BufferedSink&) = delete;

    void append(std::string_view bytes) {
        if (bytes.empty()) {
            return; // its data() may be null, which memcpy must not see
        }
        if (bytes.size() > m_capacity - m_size) {
            grow(bytes.size());
        }
        std::memcpy(m_buffer.get() + m_size, bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    void append(char c) {
        if (m_size == m_capacity) {
            grow(1);
        }
        m_buffer[m_size++] = c;
    }
    // Room for at least size more bytes: write at most that many through the pointer returned,
    // then hand the end of what was written to commit, with no other append between the two.
    char* reserve(std::size_t size) {
        if (size > m_capacity - m_size) {
            grow(size);
        }
        m_reserved = size;
        return m_buffer.get() + m_size;
    }
    // Throws OutputOverrun, and keeps nothing of the line, where end is past the reserve.
    void commit(const char* end) {
        const char* start = m_buffer.get() + m_size;
        if (end < start || static_cast<std::size_t>(end - start) > m_reserved) {
            throw OutputOverrun(m_reserved);
        }
        m_size += static_cast<std::size_t>(end - start);
        m_reserved = 0;
    }
    // Passes the collected bytes on once there are enough of them; call between records.
    void flushIfFull() {
        if (m_size >= kFlushSize) {
            flush();
        }
    }
    // What a failed write did not pass on is dropped, so that it is not written twice.
    void flush() {
        if (m_size == 0) {
            return;
        }
        const std::string_view bytes(m_buffer.get(), m_size);
        m_size = 0;
        m_sink.write(bytes);
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    // Room for the record that crosses the flush size; a longer one makes the buffer grow.
    static constexpr std::size_t kSlack = 1 << 14;

    void grow(std::size_t needed) {
        const std::size_t capacity = std::max(2 * m_capacity, m_size + needed);
        auto buffer = std::make_unique<char[]>(capacity);
        std::memcpy(buffer.get(), m_buffer.get(), m_size);
        m_buffer = std::move(buffer);
        m_capacity = capacity;
    }

    ByteSink& m_sink;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_reserved = 0;
};

} // namespace varnoke::tables

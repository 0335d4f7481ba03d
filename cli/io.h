#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoke::cli {

// A file or stream that cannot be opened, read or written; the text says which and why.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
        : m_sink(sink) {
        m_buffer.reserve(kFlushSize + 4096);
    }
    BufferedSink(const BufferedSink&) = delete;
    BufferedSink& operator=(const BufferedSink&) = delete;

    void append(std::string_view bytes) { m_buffer.append(bytes); }
    void append(char c) { m_buffer.push_back(c); }
    // Passes the collected bytes on once there are enough of them; call between records.
    void flushIfFull() {
        if (m_buffer.size() >= kFlushSize) {
            flush();
        }
    }
    // What a failed write did not pass on is dropped, so that it is not written twice.
    void flush() {
        if (m_buffer.empty()) {
            return;
        }
        try {
            m_sink.write(m_buffer);
        } catch (...) {
            m_buffer.clear();
            throw;
        }
        m_buffer.clear();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    ByteSink& m_sink;
    std::string m_buffer;
};

} // namespace varnoke::cli

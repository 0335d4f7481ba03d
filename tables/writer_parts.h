#pragma once

// What the three writers of design rows share; each lives in a file of its own.

#include "tables/design_writer.h"

#include <charconv>
#include <cstdint>
#include <memory>

namespace varnoke::tables {

// What every writer holds: the run's layout and where the bytes go.
class LayoutWriter : public DesignWriter {
public:
    LayoutWriter(const OutputLayout& layout, BufferedSink& out)
        : m_layout(layout)
        , m_out(out) {}

protected:
    const OutputLayout& m_layout;
    BufferedSink& m_out;
};

inline int resultsDone(const DesignOutcome& outcome) {
    return outcome.kind == DesignOutcome::Kind::Complete ||
                   outcome.kind == DesignOutcome::Kind::Stopped
               ? outcome.design.resultsDone
               : 0;
}

inline constexpr std::size_t kMostNumberBytes = 24;

// The decimal digits of value at out; returns how many.
inline std::size_t numberText(std::int64_t value, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + kMostNumberBytes, value).ptr - out);
}

std::unique_ptr<DesignWriter> makeCsvWriter(const OutputLayout& layout, BufferedSink& out);
std::unique_ptr<DesignWriter> makeJsonWriter(const OutputLayout& layout, BufferedSink& out);
std::unique_ptr<DesignWriter> makeTextWriter(const OutputLayout& layout, BufferedSink& out);

} // namespace varnoke::tables

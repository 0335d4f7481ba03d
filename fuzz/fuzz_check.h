#pragma once

// A failed property aborts, so that libFuzzer records the input as a crash and the CI run fails.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace varnoke::fuzz {

// The text with every byte outside printable ASCII written as \xNN, so that a report shows
// blanks, NULs and broken UTF-8 exactly.
inline std::string escaped(std::string_view text, std::size_t limit = 200) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out.append(code);
        }
    }
    if (text.size() > limit) {
        out.append("... (" + std::to_string(text.size()) + " bytes)");
    }
    return out;
}

// A double with enough digits to tell any two apart.
inline std::string shown(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Whether two readings of a text agree: both none, or the very same double.
inline bool sameReading(std::optional<double> x, std::optional<double> y) {
    if (x.has_value() != y.has_value()) {
        return false;
    }
    return !x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
}

inline std::string shown(std::optional<double> value) {
    return value ? shown(*value) : "not numeric";
}

[[noreturn]] inline void fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, what.c_str());
    std::abort();
}

} // namespace varnoke::fuzz

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::varnoke::fuzz::fail(__FILE__, __LINE__, std::string(#condition) + ": " + (what));    \
        }                                                                                          \
    } while (false)

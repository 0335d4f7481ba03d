#pragma once

// Raw arrays of doubles in and out, as the benchmarks' Python halves write and read them, and
// the fastest of a loop's passes.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <vector>

namespace varnoke::bench {

inline std::vector<double> readDoubles(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<std::size_t>(file.tellg());
    std::vector<double> values(bytes / sizeof(double));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(bytes));
    return values;
}

inline void writeDoubles(const char* path, const std::vector<double>& values) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()),
               static_cast<std::streamsize>(values.size() * sizeof(double)));
}

// The seconds the fastest of passes calls of pass took (at least one).
template <typename Pass> double fastestOf(int passes, const Pass& pass) {
    double fastest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < std::max(1, passes); ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, seconds.count());
    }
    return fastest;
}

} // namespace varnoke::bench

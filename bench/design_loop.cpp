// The floor for design_many: the bare C++ loop over designHorn, reading four contiguous arrays
// of doubles and writing seven result arrays and the count, as design_many does but without
// Python, broadcasting, checks or new arrays. Prints the seconds of each pass.
//
//   varnoke_design_loop INPUTS PASSES    INPUTS: raw doubles, the a block, then b, freq, gain
#include "bench/raw_doubles.h"
#include "calc/dimensioning.h"
#include "calc/result_names.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: varnoke_design_loop INPUTS PASSES\n";
        return 2;
    }
    const std::vector<double> inputs = varnoke::bench::readDoubles(argv[1]);
    const std::size_t count = inputs.size() / 4;
    const double* a = inputs.data();
    const double* b = a + count;
    const double* freq = b + count;
    const double* gain = freq + count;

    // Allocated once and written on every pass, so that after the first the outputs are in
    // memory already: the floor is the arithmetic and the stores alone.
    std::array<std::vector<double>, varnoke::kHornResultCount> results;
    for (auto& column : results) {
        column.resize(count);
    }
    std::vector<std::int8_t> resultsDone(count);

    const int passes = std::stoi(argv[2]);
    for (int pass = 0; pass < passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < count; ++k) {
            const varnoke::HornDesign design = varnoke::designHorn({a[k], b[k], freq[k], gain[k]});
            for (std::size_t r = 0; r < results.size(); ++r) {
                results[r][k] = design.*varnoke::kResultColumns[r].value;
            }
            resultsDone[k] = static_cast<std::int8_t>(design.resultsDone);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.6f\n", elapsed.count());
    }
    // Keeps the loop's stores observable.
    long long done = 0;
    for (std::int8_t d : resultsDone) {
        done += d;
    }
    std::fprintf(stderr, "results computed: %lld\n", done);
    return 0;
}

// The horn library's analysis alone, over arrays of horns: the bare C++ loop that
// varnoke.analyze and varnoke-calc --analyze are set beside, without Python, batches or any
// output format. Prints the seconds of the fastest pass, and writes the twelve figures as raw
// doubles, NaN where a figure is empty.
//
//   varnoke_analysis_loop INPUTS OUTPUTS PASSES
//     INPUTS   raw doubles: a, b, A, B, P and the frequency, a block of the horns' count each
//     OUTPUTS  the analysis' columns, a block each
#include "horn/horn_analysis.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace varnoke::horn;

constexpr double kFarField = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kInputs = 6;

std::vector<double> readDoubles(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<std::size_t>(file.tellg());
    std::vector<double> values(bytes / sizeof(double));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(bytes));
    return values;
}

double analyzeAll(const std::vector<double>& in, std::size_t count, std::vector<double>& out) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < count; ++k) {
        const HornShape horn{in[k], in[count + k], in[2 * count + k], in[3 * count + k],
                             in[4 * count + k]};
        const AnalysisResult r = analyzeHorn(horn, in[5 * count + k], kFarField);
        for (std::size_t c = 0; c < kAnalysisColumns.size(); ++c) {
            const bool analysed = r.refusal == AnalysisRefusal::None;
            out[c * count + k] =
                analysed ? kAnalysisColumns[c].value(r.analysis).value_or(kNaN) : kNaN;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: varnoke_analysis_loop INPUTS OUTPUTS PASSES\n";
        return 2;
    }
    const std::vector<double> in = readDoubles(argv[1]);
    const std::size_t count = in.size() / kInputs;
    std::vector<double> out(kAnalysisColumns.size() * count);
    double best = std::numeric_limits<double>::infinity();
    for (int pass = std::max(1, std::stoi(argv[3])); pass > 0; --pass) {
        best = std::min(best, analyzeAll(in, count, out));
    }
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()),
               static_cast<std::streamsize>(out.size() * sizeof(double)));
    std::printf("%.6f\n", best);
    return 0;
}

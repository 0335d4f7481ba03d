// The horn library's analysis alone, over arrays of horns: the bare C++ loop that
// varnoke.analyze and varnoke-calc --analyze are set beside, without Python, batches or any
// output format. Prints the seconds of the fastest pass, and writes the twelve figures as raw
// doubles, NaN where a figure is empty.
//
//   varnoke_analysis_loop INPUTS OUTPUTS PASSES
//     INPUTS   raw doubles: a, b, A, B, P and the frequency, a block of the horns' count each
//     OUTPUTS  the analysis' columns, a block each
#include "bench/raw_doubles.h"
#include "horn/horn_analysis.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace varnoke::horn;

constexpr double kFarField = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kInputs = 6;

void analyzeAll(const std::vector<double>& in, std::size_t count, std::vector<double>& out) {
    for (std::size_t k = 0; k < count; ++k) {
        const HornShape horn{in[k], in[count + k], in[2 * count + k], in[3 * count + k],
                             in[4 * count + k]};
        const AnalysisResult r = analyzeHorn(horn, in[5 * count + k], kFarField);
        const bool analysed = r.refusal == AnalysisRefusal::None;
        for (std::size_t c = 0; c < kAnalysisColumns.size(); ++c) {
            out[c * count + k] =
                analysed ? kAnalysisColumns[c].value(r.analysis).value_or(kNaN) : kNaN;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: varnoke_analysis_loop INPUTS OUTPUTS PASSES\n";
        return 2;
    }
    const std::vector<double> in = varnoke::bench::readDoubles(argv[1]);
    const std::size_t count = in.size() / kInputs;
    std::vector<double> out(kAnalysisColumns.size() * count);
    const double fastest =
        varnoke::bench::fastestOf(std::stoi(argv[3]), [&] { analyzeAll(in, count, out); });
    varnoke::bench::writeDoubles(argv[2], out);
    std::printf("%.6f\n", fastest);
    return 0;
}

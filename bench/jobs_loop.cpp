// The horn library's jobs alone, over arrays of inputs: what bench/jobs_vs_scipy.py sets beside
// its SciPy implementation, without Python, the analysis of the horns or any output format.
// Prints the seconds of the fastest of the passes, and writes the results as raw doubles.
//
//   varnoke_jobs_loop JOB INPUTS OUTPUTS PASSES
//     JOB     exact (a b freq gain), widths (a b freq e h level), feed (a b freq f/D taper,
//             taper NaN for the best feed) or dish (a b A B P freq f/D)
//     INPUTS  raw doubles, one block of the job's count of designs per input, in that order
//     OUTPUTS A, B, P for a job, or the five dish figures, a block each; NaN where refused
#include "bench/raw_doubles.h"
#include "horn/dish_feed.h"
#include "horn/horn_jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace varnoke::horn;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void storeHorn(const JobOutcome& outcome, std::vector<double>& out, std::size_t count,
               std::size_t k) {
    const bool sized = outcome.refusal == JobRefusal::None;
    out[k] = sized ? outcome.horn.A : kNaN;
    out[count + k] = sized ? outcome.horn.B : kNaN;
    out[2 * count + k] = sized ? outcome.horn.flare : kNaN;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: varnoke_jobs_loop JOB INPUTS OUTPUTS PASSES\n";
        return 2;
    }
    const std::string job = argv[1];
    const std::size_t inputs = job == "exact" ? 4 : job == "widths" ? 6 : job == "feed" ? 5 : 7;
    const std::vector<double> values = varnoke::bench::readDoubles(argv[2]);
    const std::size_t count = values.size() / inputs;
    const auto in = [&](std::size_t input, std::size_t k) {
        return values[input * count + k];
    };
    std::vector<double> out((job == "dish" ? kDishColumns.size() : 3) * count);
    const PhaseConstants optimum = optimumPhaseConstants();

    const double fastest = varnoke::bench::fastestOf(std::stoi(argv[4]), [&] {
        for (std::size_t k = 0; k < count; ++k) {
            if (job == "exact") {
                storeHorn(sizeForGain(in(0, k), in(1, k), in(2, k), in(3, k), optimum), out, count,
                          k);
            } else if (job == "widths") {
                storeHorn(
                    sizeForBeamwidths(in(0, k), in(1, k), in(2, k), in(3, k), in(4, k), in(5, k)),
                    out, count, k);
            } else if (job == "feed") {
                const double taper = in(4, k);
                storeHorn(sizeDishFeed(in(0, k), in(1, k), in(2, k), in(3, k),
                                       std::isnan(taper) ? std::nullopt : std::optional(taper)),
                          out, count, k);
            } else {
                const HornShape horn{in(0, k), in(1, k), in(2, k), in(3, k), in(4, k)};
                const DishResult dish = dishFigures(horn, in(5, k), in(6, k));
                for (std::size_t c = 0; c < kDishColumns.size(); ++c) {
                    out[c * count + k] = dish.refusal == JobRefusal::None
                                             ? dish.figures.*kDishColumns[c].value
                                             : kNaN;
                }
            }
        }
    });
    varnoke::bench::writeDoubles(argv[3], out);
    std::printf("%.6f\n", fastest);
    return 0;
}

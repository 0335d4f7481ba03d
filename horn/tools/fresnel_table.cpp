// Writes horn/fresnel_table.inc: Chebyshev series of G(x), the tail of the Fresnel integrals
// (fresnel.h), on the intervals of [1.5, 5.5) half a unit wide, where its continued fraction is
// slowest. The coefficients come from the continued fraction itself at the Chebyshev nodes,
// summed in long double, and are written as hex floats so that every compiler reads the same
// doubles. Run it again only when the table's shape changes:
//
//   g++ -std=c++20 -O2 -ffp-contract=off -I. horn/tools/fresnel_table.cpp horn/fresnel.cpp \
//       horn/portable_math.cpp -o fresnel_table && ./fresnel_table > horn/fresnel_table.inc
#include "horn/fresnel.h"

#include <cmath>
#include <cstdio>

using varnoke::horn::Complex;
using varnoke::horn::fresnelTailByContinuedFraction;

constexpr int kIntervals = 8;
constexpr double kStart = 1.5;
constexpr double kWidth = 0.5;
constexpr int kTerms = 16;

int main() {
    const long double pi = 3.14159265358979323846264338327950288L;
    std::printf("// Made by horn/tools/fresnel_table.cpp: do not edit.\n");
    std::printf("inline constexpr int kTableIntervals = %d;\n", kIntervals);
    std::printf("inline constexpr double kTableStart = %a;\n", kStart);
    std::printf("inline constexpr double kTableWidth = %a;\n", kWidth);
    std::printf("inline constexpr int kTableTerms = %d;\n", kTerms);
    std::printf("inline constexpr double kTable[kTableIntervals][2][kTableTerms] = {\n");
    for (int j = 0; j < kIntervals; ++j) {
        const double centre = kStart + kWidth * (j + 0.5);
        long double values[2][kTerms];
        for (int n = 0; n < kTerms; ++n) {
            const long double t = std::cos(pi * (n + 0.5L) / kTerms);
            const Complex g =
                fresnelTailByContinuedFraction(static_cast<double>(centre + 0.5L * kWidth * t));
            values[0][n] = g.re;
            values[1][n] = g.im;
        }
        std::printf("    {\n");
        for (int part = 0; part < 2; ++part) {
            std::printf("        {");
            for (int k = 0; k < kTerms; ++k) {
                long double sum = 0.0L;
                for (int n = 0; n < kTerms; ++n) {
                    sum += values[part][n] * std::cos(pi * k * (n + 0.5L) / kTerms);
                }
                const double coefficient = static_cast<double>(sum * 2.0L / kTerms);
                std::printf("%s%a", k == 0 ? "" : ", ", k == 0 ? coefficient / 2 : coefficient);
            }
            std::printf("},\n");
        }
        std::printf("    },\n");
    }
    std::printf("};\n");
}

// Writes horn/fresnel_table.inc: Chebyshev series, on intervals half a unit wide, of the parts
// of the Fresnel integrals (fresnel.h) that are slowest to compute where they are needed most:
// F(x) on [0.5, 1.5), where its power series takes 15 to 35 terms, and the tail G(x) on
// [1.5, 5.5), where its continued fraction takes up to a hundred steps. The coefficients come
// from the series and the continued fraction themselves at the Chebyshev nodes, summed in long
// double, and are written as hex floats so that every compiler reads the same doubles. Run it
// again only when the tables' shape changes; the test build makes it as varnoke_fresnel_table
// (tests/horn), whose output the test horn_fresnel_table_is_what_its_generator_writes holds the
// table to:
//
//   build/default/tests/horn/varnoke_fresnel_table > horn/fresnel_table.inc
#include "horn/fresnel.h"

#include <cmath>
#include <cstdio>

using varnoke::horn::Complex;

namespace {

constexpr double kWidth = 0.5;
constexpr int kTerms = 16;

void writeTable(const char* name, double start, int intervals, Complex (*f)(double)) {
    const long double pi = 3.14159265358979323846264338327950288L;
    std::printf("inline constexpr int k%sIntervals = %d;\n", name, intervals);
    std::printf("inline constexpr double k%sStart = %a;\n", name, start);
    std::printf("inline constexpr double k%s[k%sIntervals][2][kTableTerms] = {\n", name, name);
    for (int j = 0; j < intervals; ++j) {
        const double centre = start + kWidth * (j + 0.5);
        long double values[2][kTerms];
        for (int n = 0; n < kTerms; ++n) {
            const long double t = std::cos(pi * (n + 0.5L) / kTerms);
            const Complex value = f(static_cast<double>(centre + 0.5L * kWidth * t));
            values[0][n] = value.re;
            values[1][n] = value.im;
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

} // namespace

int main() {
    std::printf("// Made by horn/tools/fresnel_table.cpp: do not edit.\n");
    std::printf("inline constexpr double kTableWidth = %a;\n", kWidth);
    std::printf("inline constexpr int kTableTerms = %d;\n", kTerms);
    writeTable("SeriesTable", 0.5, 2, varnoke::horn::fresnelBySeries);
    writeTable("TailTable", varnoke::horn::kFresnelSeriesLimit, 8,
               varnoke::horn::fresnelTailByContinuedFraction);
}

// Writes horn/fresnel_table.inc: Chebyshev series, on intervals a quarter of a unit wide, of the
// parts of the Fresnel integrals (fresnel.h) that are slowest to compute where they are needed
// most: F(x) on [0.5, 1.5), where its power series takes 15 to 35 terms, and the tail G(x) on
// [1.5, 8), where its continued fraction takes up to a hundred steps; each series as long as its
// interval needs. The coefficients come from the series and the continued fraction themselves at
// the Chebyshev nodes, summed in long double, and are written as hex floats so that every
// compiler reads the same doubles. Run it
// again only when the tables' shape changes; the test build makes it as varnoke_fresnel_table
// (tests/horn), whose output the test horn_fresnel_table_is_what_its_generator_writes holds the
// table to:
//
//   build/default/tests/horn/varnoke_fresnel_table > horn/fresnel_table.inc
#include "horn/fresnel.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using varnoke::horn::Complex;

namespace {

constexpr double kWidth = 0.25;
constexpr int kTerms = 16;
// A series keeps its coefficients while those left out would sum to more than this: about the
// rounding of the values they come from, a hundredth of the Fresnel integrals' bound in the
// mpmath test.
constexpr long double kLeftOut = 0x1p-54L;

void writeTable(const char* name, double start, int intervals, Complex (*f)(double)) {
    const long double pi = 3.14159265358979323846264338327950288L;
    std::vector<std::array<int, 2>> kept;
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
        std::array<int, 2> count{};
        for (int part = 0; part < 2; ++part) {
            double coefficients[kTerms];
            for (int k = 0; k < kTerms; ++k) {
                long double sum = 0.0L;
                for (int n = 0; n < kTerms; ++n) {
                    sum += values[part][n] * std::cos(pi * k * (n + 0.5L) / kTerms);
                }
                const double coefficient = static_cast<double>(sum * 2.0L / kTerms);
                coefficients[k] = k == 0 ? coefficient / 2 : coefficient;
            }
            long double rest = 0.0L;
            count[part] = kTerms;
            while (count[part] > 1 &&
                   rest + std::fabs(static_cast<long double>(coefficients[count[part] - 1])) <=
                       kLeftOut) {
                rest += std::fabs(static_cast<long double>(coefficients[count[part] - 1]));
                --count[part];
            }
            std::printf("        {");
            for (int k = 0; k < kTerms; ++k) {
                std::printf("%s%a", k == 0 ? "" : ", ", k < count[part] ? coefficients[k] : 0.0);
            }
            std::printf("},\n");
        }
        kept.push_back(count);
        std::printf("    },\n");
    }
    std::printf("};\n");
    // The coefficients each interval's Clenshaw sum takes.
    std::printf("inline constexpr int k%sTerms[k%sIntervals][2] = {", name, name);
    for (std::size_t j = 0; j < kept.size(); ++j) {
        std::printf("%s{%d, %d}", j == 0 ? "" : ", ", kept[j][0], kept[j][1]);
    }
    std::printf("};\n");
}

} // namespace

int main() {
    std::printf("// Made by horn/tools/fresnel_table.cpp: do not edit.\n");
    std::printf("inline constexpr double kTableWidth = %a;\n", kWidth);
    std::printf("inline constexpr int kTableTerms = %d;\n", kTerms);
    writeTable("SeriesTable", 0.5, 4, varnoke::horn::fresnelBySeries);
    writeTable("TailTable", varnoke::horn::kFresnelSeriesLimit, 26,
               varnoke::horn::fresnelTailByContinuedFraction);
}

// Answers the high-precision tests' questions about the horn library, one line for one line:
//   fresnel X                      -> C S
//   analyze a b A B P f R          -> directivity rE rH efficiency s t far_field hpbw_e hpbw_h
//                                     bw10_e bw10_h sidelobe_e sidelobe_h directivity_dbi
//   pattern a b A B P f R THETA    -> e_power h_power e_db h_db
//   field a b A B P f R THETA      -> e_re e_im h_re h_im (relative to the axis)
//   beamwidth a b A B P f R PLANE LEVEL -> the full width at LEVEL (a power ratio), PLANE e or h
// R is "inf" for the far field; an empty figure is written "none". Numbers are written with 17
// significant digits, which read back to the same double.

#include "horn/fresnel.h"
#include "horn/horn_analysis.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace varnoke::horn;

void put(double value) {
    std::printf(" %.17g", value);
}
void put(const std::optional<double>& value) {
    if (value) {
        put(*value);
    } else {
        std::printf(" none");
    }
}

double number(std::istringstream& in) {
    std::string text;
    in >> text;
    return std::strtod(text.c_str(), nullptr);
}

HornShape shape(std::istringstream& in) {
    HornShape horn;
    horn.a = number(in);
    horn.b = number(in);
    horn.A = number(in);
    horn.B = number(in);
    horn.flare = number(in);
    return horn;
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "fresnel") {
            const Complex f = fresnel(number(in));
            put(f.re);
            put(f.im);
        } else if (verb == "analyze") {
            const HornShape horn = shape(in);
            const double freq = number(in);
            const double range = number(in);
            const AnalysisResult result = analyzeHorn(horn, freq, range);
            if (result.refusal != AnalysisRefusal::None) {
                std::printf(" refused");
            } else {
                const HornPatterns patterns(horn, freq, range);
                const HornAnalysis& r = result.analysis;
                put(r.directivity);
                put(patterns.rE());
                put(patterns.rH());
                put(r.efficiency);
                put(r.s);
                put(r.t);
                put(r.farField);
                put(r.hpbwE);
                put(r.hpbwH);
                put(r.bw10E);
                put(r.bw10H);
                put(r.sidelobeE);
                put(r.sidelobeH);
                put(r.directivityDbi);
            }
        } else if (verb == "pattern") {
            const HornShape horn = shape(in);
            const double freq = number(in);
            const double range = number(in);
            const double theta = number(in);
            const HornPatterns patterns(horn, freq, range);
            const PatternLevels levels = patterns.levelsAt(theta);
            put(patterns.ePower(theta));
            put(patterns.hPower(theta));
            put(levels.e);
            put(levels.h);
        } else if (verb == "field") {
            const HornShape horn = shape(in);
            const double freq = number(in);
            const double range = number(in);
            const double theta = number(in);
            const HornPatterns patterns(horn, freq, range);
            const Complex e = patterns.eField(theta);
            const Complex h = patterns.hField(theta);
            put(e.re);
            put(e.im);
            put(h.re);
            put(h.im);
        } else if (verb == "beamwidth") {
            const HornShape horn = shape(in);
            const double freq = number(in);
            const double range = number(in);
            std::string plane;
            in >> plane;
            const double level = number(in);
            put(beamwidth(horn, freq, range, plane == "e" ? Plane::E : Plane::H, level));
        } else {
            std::printf(" unknown");
        }
        std::printf("\n");
    }
    return 0;
}

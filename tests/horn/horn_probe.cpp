// Answers the high-precision tests' questions about the horn library, one line for one line:
//   fresnel X                      -> C S
//   analyze a b A B P f R          -> directivity rE rH efficiency s t far_field hpbw_e hpbw_h
//                                     bw10_e bw10_h sidelobe_e sidelobe_h directivity_dbi
//   pattern a b A B P f R THETA    -> e_power h_power e_db h_db
//   field a b A B P f R THETA      -> e_re e_im h_re h_im (relative to the axis)
//   beamwidth a b A B P f R PLANE LEVEL -> the full width at LEVEL (a power ratio), PLANE e or h
//   atan X                         -> atan(X)
//   optimum                        -> s* t*
//   gain a b f G S T               -> A B P, or "refused CODE REACH0 REACH1"; S T "opt" for s*, t*
//   widths a b f E H LEVEL         -> the same
//   feed a b f F/D TAPER           -> the same; TAPER a power ratio, or "best"
//   dish a b A B P f F/D           -> edge_angle dish_efficiency spillover illumination
//                                     phase_centre, or "refused CODE"
//   ideal KIND F/D                 -> the same for an ideal feed at λ = 1: KIND sec2, the
//                                     amplitude sec²(θ/2) out to the edge and 0 beyond, or cos,
//                                     cos θ out to 90° and 0 beyond
// R is "inf" for the far field; an empty figure is written "none". Numbers are written with 17
// significant digits, which read back to the same double.

#include "horn/arc_tangent.h"
#include "horn/dish_feed.h"
#include "horn/fresnel.h"
#include "horn/horn_analysis.h"
#include "horn/horn_jobs.h"
#include "horn/portable_math.h"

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

// The textbook's feeds, the same in both planes.
class IdealFeed : public FeedFields {
public:
    IdealFeed(bool secant, double edgeDegrees)
        : m_secant(secant)
        , m_edge(edgeDegrees) {}
    Complex e(double theta) const override {
        if (m_secant) {
            const double c = sinCosDegrees(0.5 * theta).cos;
            return {theta <= m_edge ? 1.0 / (c * c) : 0.0, 0.0};
        }
        return {theta <= 90.0 ? sinCosDegrees(theta).cos : 0.0, 0.0};
    }
    Complex h(double theta) const override { return e(theta); }

private:
    bool m_secant;
    double m_edge;
};

void put(const DishResult& dish) {
    if (dish.refusal != JobRefusal::None) {
        std::printf(" refused %s", std::string(jobRefusalCode(dish.refusal)).c_str());
        return;
    }
    for (const DishColumn& column : kDishColumns) {
        put(dish.figures.*column.value);
    }
}

void put(const JobOutcome& outcome) {
    if (outcome.refusal != JobRefusal::None) {
        std::printf(" refused %s", std::string(jobRefusalCode(outcome.refusal)).c_str());
        put(outcome.reach[0]);
        put(outcome.reach[1]);
        return;
    }
    put(outcome.horn.A);
    put(outcome.horn.B);
    put(outcome.horn.flare);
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
        } else if (verb == "atan") {
            put(arcTangent(number(in)));
        } else if (verb == "optimum") {
            put(optimumPhaseConstants().s);
            put(optimumPhaseConstants().t);
        } else if (verb == "gain") {
            const double a = number(in);
            const double b = number(in);
            const double f = number(in);
            const double gain = number(in);
            std::string s;
            std::string t;
            in >> s >> t;
            const PhaseConstants phase = s == "opt"
                                             ? optimumPhaseConstants()
                                             : PhaseConstants{std::strtod(s.c_str(), nullptr),
                                                              std::strtod(t.c_str(), nullptr)};
            put(sizeForGain(a, b, f, gain, phase));
        } else if (verb == "widths") {
            const double a = number(in);
            const double b = number(in);
            const double f = number(in);
            const double e = number(in);
            const double h = number(in);
            put(sizeForBeamwidths(a, b, f, e, h, number(in)));
        } else if (verb == "feed") {
            const double a = number(in);
            const double b = number(in);
            const double f = number(in);
            const double ratio = number(in);
            std::string taper;
            in >> taper;
            put(sizeDishFeed(a, b, f, ratio,
                             taper == "best" ? std::nullopt
                                             : std::optional(std::strtod(taper.c_str(), nullptr))));
        } else if (verb == "dish") {
            const HornShape horn = shape(in);
            const double f = number(in);
            put(dishFigures(horn, f, number(in)));
        } else if (verb == "ideal") {
            std::string kind;
            in >> kind;
            const double ratio = number(in);
            const IdealFeed feed(kind == "sec2", edgeAngleDegrees(ratio));
            put(dishFigures(feed, {1.0, 1.0}, 1.0, ratio));
        } else {
            std::printf(" unknown");
        }
        std::printf("\n");
    }
    return 0;
}

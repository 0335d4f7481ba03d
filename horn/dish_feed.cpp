#include "dish_feed.h"

#include "arc_tangent.h"
#include "portable_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace varnoke::horn {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kFarField = std::numeric_limits<double>::infinity();

// Gauss-Legendre rule of 16 points a panel; a panel spans at most 12 radians of the integrand's
// phase, where the rule's error on exp(iωx) is below 1e-16 ((ω/2)^32/32! for the half-width
// ω), and the fields' rate gets 8 rad/rad more for the obliquity and the amplitude's own turns.
constexpr int kRulePoints = 16;
constexpr double kPanelPhase = 12.0;
constexpr double kRateMargin = 8.0;
// The most a feed may measure, aperture side plus depth, in wavelengths: the panels and the
// phase centre's scan grow with it.
constexpr double kLargestFeed = 200.0;
// The phase centre's scan: steps of λ/(8·(1 - cos θ0)), at which |∫|² changes little from one
// to the next, and never fewer than 16 of them.
constexpr double kScanStepsPerTurn = 8.0;
constexpr int kFewestScanSteps = 16;
constexpr int kNewtonSteps = 100;
// The best feed's search: a grid of aperture sides from a to a + 3·(A - a) of the 10 dB taper's
// horn (or a + a where that has none) and of phase constants s up to 0.7, then Newton's
// method in (A/λ, s) from the grid's two best local maxima, on differences of step kStep.
constexpr int kGridSides = 12;
constexpr int kGridPhases = 10;
constexpr double kGridPhaseStep = 0.07;
constexpr double kGridSpan = 3.0;
constexpr double kTenDecibels = 0.1;
constexpr double kStep = 1e-5;
constexpr int kRefinedMaxima = 2;
constexpr int kRefineSteps = 40;
constexpr int kHalvings = 30;

// The Legendre polynomial P_n at x and its derivative.
struct Legendre {
    double value = 0.0;
    double slope = 0.0;
};
Legendre legendre(int n, double x) {
    double previous = 1.0;
    double current = x;
    for (int k = 1; k < n; ++k) {
        const double next = ((2.0 * k + 1.0) * x * current - k * previous) / (k + 1.0);
        previous = current;
        current = next;
    }
    return {current, n * (x * current - previous) / (x * x - 1.0)};
}

struct Rule {
    std::array<double, kRulePoints> nodes{};
    std::array<double, kRulePoints> weights{};
};

// The rule's nodes by Newton's method on P_16 from the textbook's starting values
// cos(π(i - 1/4)/(n + 1/2)), its weights 2/((1 - x²)·P_n'(x)²); mirrored, so that the rule is
// exactly symmetric.
Rule gaussLegendre() {
    Rule rule;
    for (int i = 0; i < kRulePoints / 2; ++i) {
        const double quarterTurns = 2.0 * (i + 0.75) / (kRulePoints + 0.5);
        double x = sinCosQuarterTurns(quarterTurns).cos;
        for (int step = 0; step < 50; ++step) {
            const Legendre p = legendre(kRulePoints, x);
            const double dx = p.value / p.slope;
            x -= dx;
            if (!(std::fabs(dx) > 0x1p-54)) {
                break;
            }
        }
        const Legendre p = legendre(kRulePoints, x);
        const double weight = 2.0 / ((1.0 - x * x) * (p.slope * p.slope));
        rule.nodes[i] = -x;
        rule.weights[i] = weight;
        rule.nodes[kRulePoints - 1 - i] = x;
        rule.weights[kRulePoints - 1 - i] = weight;
    }
    return rule;
}

const Rule& rule() {
    static const Rule computed = gaussLegendre();
    return computed;
}

// One node of the illuminated cone [0, θ0]: its share of the numerator's integrand, weight
// included, and q = 4(1 - cos θ)/λ, so that kd(cos θ - 1) is -d·q quarter turns.
struct ConeNode {
    Complex share;
    double q = 0.0;
};

struct Sums {
    std::vector<ConeNode> cone;
    double conePower = 0.0;
    double totalPower = 0.0;
};

// Adds the panels of [lo, hi] degrees to the sums: the cone's nodes where cone is set, and the
// power ∫ ((|e|² + |h|²)/2)·sin θ dθ to the total (and to the cone's).
void addPanels(const FeedFields& feed, double lo, double hi, double rate, double wavelength,
               bool cone, Sums& sums) {
    const double span = (hi - lo) * kRadiansPerDegree;
    const auto panels = static_cast<int>(std::ceil(span * rate / kPanelPhase));
    const double width = (hi - lo) / panels;
    const Rule& gauss = rule();
    double power = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double half = 0.5 * width;
        const double centre = lo + (p + 0.5) * width;
        for (int i = 0; i < kRulePoints; ++i) {
            const double theta = centre + half * gauss.nodes[i];
            const double weight = half * kRadiansPerDegree * gauss.weights[i];
            const Complex e = feed.e(theta);
            const Complex h = feed.h(theta);
            // sin θ, tan(θ/2) and 1 - cos θ from the half angle, without cancellation.
            const SinCos halfAngle = sinCosDegrees(0.5 * theta);
            const double sine = 2.0 * halfAngle.sin * halfAngle.cos;
            power += weight * (0.5 * (norm(e) + norm(h)) * sine);
            if (cone) {
                const double tanHalf = halfAngle.sin / halfAngle.cos;
                const double versine = 2.0 * halfAngle.sin * halfAngle.sin;
                sums.cone.push_back(
                    {(0.5 * weight * tanHalf) * (e + h), 4.0 * versine / wavelength});
            }
        }
    }
    sums.totalPower += power;
    if (cone) {
        sums.conePower += power;
    }
}

// N(d) = Σ share·exp(-i·(π/2)·d·q) and its first two derivatives in d.
struct Numerator {
    Complex value;
    Complex first;
    Complex second;
};

Numerator numerator(const std::vector<ConeNode>& cone, double d) {
    Numerator n;
    for (const ConeNode& node : cone) {
        const SinCos turn = sinCosQuarterTurns(d * node.q);
        const Complex term = node.share * Complex{turn.cos, -turn.sin};
        const double rate = 0.5 * kPi * node.q; // d(phase)/dd
        n.value = n.value + term;
        n.first = n.first + Complex{rate * term.im, -rate * term.re};
        n.second = n.second + (-(rate * rate)) * term;
    }
    return n;
}

// |N|² and its derivatives in d.
struct Objective {
    double value = 0.0;
    double first = 0.0;
    double second = 0.0;
};

Objective objective(const std::vector<ConeNode>& cone, double d) {
    const Numerator n = numerator(cone, d);
    return {norm(n.value), 2.0 * (conj(n.value) * n.first).re,
            2.0 * (norm(n.first) + (conj(n.value) * n.second).re)};
}

// The d in [lo, hi] that makes |N(d)|² greatest: scanned with each node's phase stepped by a
// rotation (cheap, and near enough to choose the peak), then Newton's method on the derivative
// from the highest sample, kept within its neighbours.
double phaseCentre(const std::vector<ConeNode>& cone, double lo, double hi, double wavelength,
                   double edgeVersine) {
    const double wanted = wavelength / (kScanStepsPerTurn * edgeVersine);
    const int steps = std::max(kFewestScanSteps, static_cast<int>(std::ceil((hi - lo) / wanted)));
    const double step = (hi - lo) / steps;
    std::vector<Complex> term(cone.size());
    std::vector<Complex> rotation(cone.size());
    for (std::size_t i = 0; i < cone.size(); ++i) {
        const SinCos start = sinCosQuarterTurns(lo * cone[i].q);
        const SinCos turn = sinCosQuarterTurns(step * cone[i].q);
        term[i] = cone[i].share * Complex{start.cos, -start.sin};
        rotation[i] = {turn.cos, -turn.sin};
    }
    int best = 0;
    double bestValue = -1.0;
    for (int j = 0; j <= steps; ++j) {
        Complex sum;
        for (std::size_t i = 0; i < cone.size(); ++i) {
            sum = sum + term[i];
            term[i] = term[i] * rotation[i];
        }
        if (norm(sum) > bestValue) {
            bestValue = norm(sum);
            best = j;
        }
    }
    double left = lo + std::max(best - 1, 0) * step;
    double right = lo + std::min(best + 1, steps) * step;
    double d = lo + best * step;
    for (int i = 0; i < kNewtonSteps; ++i) {
        const Objective f = objective(cone, d);
        (f.first > 0.0 ? left : right) = d;
        double next = f.second < 0.0 ? d - f.first / f.second : 0.5 * (left + right);
        if (!(next >= left && next <= right)) {
            next = 0.5 * (left + right);
        }
        const bool done = std::fabs(next - d) <= 0x1p-50 * (std::fabs(d) + wavelength);
        d = next;
        if (done || right - left <= 0x1p-52 * (std::fabs(d) + wavelength)) {
            break;
        }
    }
    return d;
}

// A horn's fields in the far field of the analysis.
class HornFields : public FeedFields {
public:
    HornFields(const HornShape& horn, double frequencyGHz)
        : m_patterns(horn, frequencyGHz, kFarField) {}
    Complex e(double thetaDegrees) const override { return m_patterns.eField(thetaDegrees); }
    Complex h(double thetaDegrees) const override { return m_patterns.hField(thetaDegrees); }

private:
    HornPatterns m_patterns;
};

// Where the best feed's search stands: x = A/λ, y = s, and the dish efficiency there.
struct SearchPoint {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
};

// Newton's method for the maximum of f(x, y) from start, on central differences, with halved
// steps where a step does not gain and gradient steps where the surface is not concave; x and
// y are kept at or above their floors.
template <typename Function>
SearchPoint refineMaximum(const Function& f, SearchPoint start, double xFloor, double yFloor) {
    SearchPoint at = start;
    for (int iteration = 0; iteration < kRefineSteps; ++iteration) {
        const double hx = kStep * at.x;
        const double hy = kStep;
        const double f0 = at.value;
        const double fxp = f(at.x + hx, at.y);
        const double fxm = f(at.x - hx, at.y);
        const double fyp = f(at.x, at.y + hy);
        const double fym = f(at.x, at.y - hy);
        const double fpp = f(at.x + hx, at.y + hy);
        const double fmm = f(at.x - hx, at.y - hy);
        const double gx = (fxp - fxm) / (2.0 * hx);
        const double gy = (fyp - fym) / (2.0 * hy);
        const double hxx = (fxp - 2.0 * f0 + fxm) / (hx * hx);
        const double hyy = (fyp - 2.0 * f0 + fym) / (hy * hy);
        const double hxy = (fpp - fxp - fyp + 2.0 * f0 - fxm - fym + fmm) / (2.0 * hx * hy);
        const double det = hxx * hyy - hxy * hxy;
        double dx = 0.0;
        double dy = 0.0;
        if (hxx < 0.0 && det > 0.0) {
            dx = -(hyy * gx - hxy * gy) / det;
            dy = -(hxx * gy - hxy * gx) / det;
        } else {
            const double scale =
                std::min(0.05 * at.x / (std::fabs(gx) + 1e-300), 0.02 / (std::fabs(gy) + 1e-300));
            dx = scale * gx;
            dy = scale * gy;
        }
        // No step further than a quarter of A or 0.1 in s.
        const double shrink =
            std::min({1.0, 0.25 * at.x / (std::fabs(dx) + 1e-300), 0.1 / (std::fabs(dy) + 1e-300)});
        dx *= shrink;
        dy *= shrink;
        SearchPoint next;
        bool gained = false;
        for (int halving = 0; halving < kHalvings; ++halving) {
            next.x = std::max(at.x + dx, xFloor);
            next.y = std::max(at.y + dy, yFloor);
            next.value = f(next.x, next.y);
            if (next.value > f0) {
                gained = true;
                break;
            }
            dx *= 0.5;
            dy *= 0.5;
        }
        if (!gained) {
            break;
        }
        const bool small =
            std::fabs(next.x - at.x) <= 1e-12 * at.x && std::fabs(next.y - at.y) <= 1e-12;
        at = next;
        if (small) {
            break;
        }
    }
    return at;
}

} // namespace

double edgeAngleDegrees(double focalRatio) {
    return 2.0 * kDegreesPerRadian * arcTangent(1.0 / (4.0 * focalRatio));
}

DishResult dishFigures(const FeedFields& feed, FeedExtent extent, double wavelength,
                       double focalRatio) {
    DishResult result;
    if (!std::isfinite(focalRatio) || !std::isfinite(extent.size) || !std::isfinite(extent.depth) ||
        !std::isfinite(wavelength)) {
        result.refusal = JobRefusal::NotFinite;
        return result;
    }
    if (!(focalRatio > 0.0)) {
        result.refusal = JobRefusal::FocalRatioNotPositive;
        return result;
    }
    if (!((extent.size + extent.depth) <= kLargestFeed * wavelength)) {
        result.refusal = JobRefusal::FeedTooLarge;
        result.reach = {kLargestFeed, 0.0};
        return result;
    }
    const double edge = edgeAngleDegrees(focalRatio);
    const double k = 2.0 * kPi / wavelength;
    const double fieldRate = k * extent.size + kRateMargin;
    // In the cone the phase centre's factor turns at up to k·d rad/rad as well.
    const double coneRate = fieldRate + k * (extent.depth + wavelength);
    Sums sums;
    // A panel ends at 90°, where a feed's pattern may stop (cos θ) or sin θ turns.
    if (edge < 90.0) {
        addPanels(feed, 0.0, edge, coneRate, wavelength, true, sums);
        addPanels(feed, edge, 90.0, fieldRate, wavelength, false, sums);
        addPanels(feed, 90.0, 180.0, fieldRate, wavelength, false, sums);
    } else {
        addPanels(feed, 0.0, 90.0, coneRate, wavelength, true, sums);
        addPanels(feed, 90.0, edge, coneRate, wavelength, true, sums);
        addPanels(feed, edge, 180.0, fieldRate, wavelength, false, sums);
    }
    const SinCos halfEdge = sinCosDegrees(0.5 * edge);
    const double edgeVersine = 2.0 * halfEdge.sin * halfEdge.sin;
    const double d =
        phaseCentre(sums.cone, -wavelength, extent.depth + wavelength, wavelength, edgeVersine);
    const double cotHalfEdge = 4.0 * focalRatio;
    DishFigures& out = result.figures;
    out.edgeAngle = edge;
    out.efficiency =
        2.0 * (cotHalfEdge * cotHalfEdge) * norm(numerator(sums.cone, d).value) / sums.totalPower;
    out.spillover = sums.conePower / sums.totalPower;
    out.illumination = out.efficiency / out.spillover;
    out.phaseCentre = d;
    return result;
}

DishResult dishFigures(const HornShape& horn, double frequencyGHz, double focalRatio) {
    const double wavelength = kSpeedOfLightMmGHz / frequencyGHz;
    const double apexE = horn.flare * horn.B / (horn.B - horn.b);
    const double apexH = horn.flare * horn.A / (horn.A - horn.a);
    const FeedExtent extent{std::max(horn.A, horn.B), std::max(apexE, apexH)};
    return dishFigures(HornFields(horn, frequencyGHz), extent, wavelength, focalRatio);
}

} // namespace varnoke::horn

namespace varnoke::horn {

JobOutcome sizeDishFeed(double a, double b, double frequencyGHz, double focalRatio,
                        std::optional<double> taper) {
    JobOutcome outcome;
    if (const JobRefusal feed = checkJobFeed(a, b, frequencyGHz); feed != JobRefusal::None) {
        outcome.refusal = feed;
        return outcome;
    }
    if (!std::isfinite(focalRatio) || (taper && std::isnan(*taper))) {
        outcome.refusal = JobRefusal::NotFinite;
        return outcome;
    }
    if (!(focalRatio > 0.0)) {
        outcome.refusal = JobRefusal::FocalRatioNotPositive;
        return outcome;
    }
    if (taper && !(*taper > 0.0 && *taper < 1.0)) {
        outcome.refusal = JobRefusal::TaperNotPositive;
        return outcome;
    }
    const double edge = edgeAngleDegrees(focalRatio);
    if (taper) {
        if (!(edge < 90.0)) {
            outcome.refusal = JobRefusal::EdgeTooWide;
            outcome.reach = {edge, 0.0};
            return outcome;
        }
        return sizeForBeamwidths(a, b, frequencyGHz, 2.0 * edge, 2.0 * edge, *taper);
    }

    const double wavelength = kSpeedOfLightMmGHz / frequencyGHz;
    const double t = optimumPhaseConstants().t;
    const auto horn = [&](double x, double y) {
        return familyHorn(a, b, wavelength, {y, t}, x * wavelength);
    };
    const auto efficiency = [&](double x, double y) {
        const DishResult dish = dishFigures(horn(x, y), frequencyGHz, focalRatio);
        return dish.refusal == JobRefusal::None ? dish.figures.efficiency : -1.0;
    };

    double span = a;
    if (edge < 90.0) {
        const JobOutcome tapered =
            sizeForBeamwidths(a, b, frequencyGHz, 2.0 * edge, 2.0 * edge, kTenDecibels);
        if (tapered.refusal == JobRefusal::None) {
            span = std::max(kGridSpan * (tapered.horn.A - a), a);
        }
    }
    std::array<std::array<double, kGridPhases>, kGridSides> grid{};
    for (int i = 0; i < kGridSides; ++i) {
        for (int j = 0; j < kGridPhases; ++j) {
            const double A = a + span * (i + 1) / kGridSides;
            grid[i][j] = efficiency(A / wavelength, (j + 1) * kGridPhaseStep);
        }
    }
    // The grid's local maxima, best first.
    std::vector<SearchPoint> maxima;
    for (int i = 0; i < kGridSides; ++i) {
        for (int j = 0; j < kGridPhases; ++j) {
            bool highest = true;
            for (int di = -1; di <= 1; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    const int ni = i + di;
                    const int nj = j + dj;
                    if ((di != 0 || dj != 0) && ni >= 0 && ni < kGridSides && nj >= 0 &&
                        nj < kGridPhases && grid[ni][nj] > grid[i][j]) {
                        highest = false;
                    }
                }
            }
            if (highest) {
                const double A = a + span * (i + 1) / kGridSides;
                maxima.push_back({A / wavelength, (j + 1) * kGridPhaseStep, grid[i][j]});
            }
        }
    }
    std::stable_sort(maxima.begin(), maxima.end(),
                     [](const SearchPoint& p, const SearchPoint& q) { return p.value > q.value; });
    if (maxima.size() > static_cast<std::size_t>(kRefinedMaxima)) {
        maxima.resize(kRefinedMaxima);
    }
    // Floors that keep the differences' points inside the family, A > a and s > 0.
    const double xFloor = (a / wavelength) * (1.0 + 2.0 * kStep);
    const double yFloor = 2.0 * kStep;
    SearchPoint best;
    best.value = -1.0;
    for (const SearchPoint& start : maxima) {
        const SearchPoint found = refineMaximum(efficiency, start, xFloor, yFloor);
        if (found.value > best.value) {
            best = found;
        }
    }
    if (best.x <= xFloor * (1.0 + 1e-9) || best.y <= yFloor * (1.0 + 1e-9)) {
        outcome.refusal = JobRefusal::BestOnBoundary;
        outcome.reach = {best.value, 0.0};
        return outcome;
    }
    return analysableOutcome(horn(best.x, best.y), frequencyGHz);
}

} // namespace varnoke::horn

#include "horn_analysis.h"

#include "fresnel.h"
#include "plane_search.h"
#include "portable_math.h"

#include "i18n/messages.h"

#include <algorithm>
#include <cmath>

namespace varnoke::horn {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kWidestAngle = 90.0;

// κ = 1/ℓ + 1/R in each plane: the curvature of the aperture's phase seen from the range.
struct Curvatures {
    double e = 0.0;
    double h = 0.0;
};

Curvatures curvatures(const HornShape& horn, double distance) {
    const double toRange = 1.0 / distance; // 0 for the far field
    return {(horn.B - horn.b) / (horn.flare * horn.B) + toRange,
            (horn.A - horn.a) / (horn.flare * horn.A) + toRange};
}

} // namespace

MessageId refusalMessage(AnalysisRefusal refusal) {
    switch (refusal) {
    case AnalysisRefusal::None:
        break;
    case AnalysisRefusal::NotFinite:
        return N_("every dimension, the frequency and the distance must be finite numbers");
    case AnalysisRefusal::FeedNotPositive:
        return N_("the feed's a and b must be greater than 0");
    case AnalysisRefusal::FlareNotPositive:
        return N_("the flare length must be greater than 0");
    case AnalysisRefusal::ApertureNotWider:
        return N_("the aperture's A must be greater than the feed's a");
    case AnalysisRefusal::ApertureNotTaller:
        return N_("the aperture's B must be greater than the feed's b");
    case AnalysisRefusal::FrequencyNotPositive:
        return N_("the frequency must be greater than 0");
    case AnalysisRefusal::BelowCutoff:
        return N_("the frequency must be above the feed's TE10 cut-off c/(2a)");
    case AnalysisRefusal::DistanceNotPositive:
        return N_("the distance must be greater than 0");
    case AnalysisRefusal::LengthOutOfRange:
        return N_("the feed's a and b, the aperture's A and B and the flare length must each "
                  "be from 0.001 mm to 10^12 mm");
    case AnalysisRefusal::DistanceTooShort:
        return N_("the distance must be at least 0.001 mm");
    case AnalysisRefusal::ApertureTooWide:
        return N_("the aperture's A and B must each be at most 10000 wavelengths at the frequency");
    case AnalysisRefusal::StepOutOfRange:
        return N_("the pattern's step must be from 0.001 to 90 degrees");
    case AnalysisRefusal::TooManyPatternRows:
        return N_("one horn's patterns would have more than 10000000 rows across its frequencies");
    }
    return "";
}

std::string_view refusalText(AnalysisRefusal refusal) {
    return refusalMessage(refusal).english();
}

AnalysisRefusal checkAnalysis(const HornShape& horn, double frequencyGHz, double distance) {
    for (double value : {horn.a, horn.b, horn.A, horn.B, horn.flare, frequencyGHz}) {
        if (!std::isfinite(value)) {
            return AnalysisRefusal::NotFinite;
        }
    }
    if (std::isnan(distance)) {
        return AnalysisRefusal::NotFinite;
    }
    if (!(horn.a > 0.0 && horn.b > 0.0)) {
        return AnalysisRefusal::FeedNotPositive;
    }
    if (!(horn.flare > 0.0)) {
        return AnalysisRefusal::FlareNotPositive;
    }
    if (!(horn.A > horn.a)) {
        return AnalysisRefusal::ApertureNotWider;
    }
    if (!(horn.B > horn.b)) {
        return AnalysisRefusal::ApertureNotTaller;
    }
    if (!(frequencyGHz > 0.0)) {
        return AnalysisRefusal::FrequencyNotPositive;
    }
    // The guide propagates only above f_c = c/(2a).
    if (!(2.0 * horn.a * frequencyGHz > kSpeedOfLightMmGHz)) {
        return AnalysisRefusal::BelowCutoff;
    }
    if (!(distance > 0.0)) {
        return AnalysisRefusal::DistanceNotPositive;
    }
    for (double length : {horn.a, horn.b, horn.A, horn.B, horn.flare}) {
        if (!(length >= kShortestLength && length <= kLongestLength)) {
            return AnalysisRefusal::LengthOutOfRange;
        }
    }
    if (!(distance >= kShortestLength)) {
        return AnalysisRefusal::DistanceTooShort;
    }
    const double widest = kWidestApertureWavelengths * (kSpeedOfLightMmGHz / frequencyGHz);
    if (!(horn.A <= widest && horn.B <= widest)) {
        return AnalysisRefusal::ApertureTooWide;
    }
    return AnalysisRefusal::None;
}

std::uint64_t patternRows(double stepDegrees) {
    if (!(stepDegrees >= kFinestPatternStep && stepDegrees <= kCoarsestPatternStep)) {
        return 0;
    }
    // At most 90 001: the conversion is in range.
    return static_cast<std::uint64_t>(std::floor(kWidestAngle / stepDegrees + 1e-9)) + 1;
}

AnalysisRefusal checkPattern(double stepDegrees, std::uint64_t frequencies) {
    const std::uint64_t rows = patternRows(stepDegrees);
    if (rows == 0) {
        return AnalysisRefusal::StepOutOfRange;
    }
    if (frequencies > kMostPatternRows / rows) {
        return AnalysisRefusal::TooManyPatternRows;
    }
    return AnalysisRefusal::None;
}

double patternAngle(std::uint64_t row, double stepDegrees) {
    return std::min(kWidestAngle, static_cast<double>(row) * stepDegrees);
}

namespace {

// Each plane as the pattern search sees it: m = μ·sin θ with μ = √(2/(λκ)), the aperture's
// half-width w = D·√(κ/(2λ)) in Fresnel units.
struct PlaneShapes {
    PlaneShape e;
    PlaneShape h;
};

PlaneShapes planeShapes(const HornShape& horn, double lambda, const Curvatures& kappa) {
    return {
        {std::sqrt(2.0 / (lambda * kappa.e)), horn.B * std::sqrt(kappa.e / (2.0 * lambda)), false},
        {std::sqrt(2.0 / (lambda * kappa.h)), horn.A * std::sqrt(kappa.h / (2.0 * lambda)), true}};
}

PlaneShapes planeShapes(const HornShape& horn, double frequencyGHz, double distance) {
    return planeShapes(horn, kSpeedOfLightMmGHz / frequencyGHz, curvatures(horn, distance));
}

PlaneShape window(double mu, double w) {
    return {mu, w, false};
}

PlaneShape pair(double mu, double w) {
    return {mu, w, true};
}

} // namespace

HornPatterns::HornPatterns(const HornShape& horn, double frequencyGHz, double distance) {
    const double lambda = kSpeedOfLightMmGHz / frequencyGHz;
    const PlaneShapes planes = planeShapes(horn, lambda, curvatures(horn, distance));
    m_wavelength = lambda;
    m_muE = planes.e.mu;
    m_wE = planes.e.w;
    m_muH = planes.h.mu;
    m_wH = planes.h.w;
    // ν = λμ/(2A) = 1/(2w): the cosine's two halves sit half a turn of π·m·w apart.
    m_nuH = 0.5 / m_wH;
    const Complex axisE = planeField(planes.e, 0.0).field;
    const Complex axisH = planeField(planes.h, 0.0).field;
    m_axisE = norm(axisE);
    m_axisH = norm(axisH);
    m_axisFieldE = reciprocal(conj(axisE));
    m_axisFieldH = reciprocal(conj(axisH));
}

// I_E(k sin θ) = ρ·exp(iφ)·conj(F(μ sin θ + w) - F(μ sin θ - w)), ρ = √(λℓ/2), for a phase φ
// that the magnitude does not see. cos(πx/A) is the sum of two exponentials: I_H is the sum of
// two such windows, centred at μ sin θ ∓ ν. Their own phases, exp(iπ(μ sin θ ∓ ν)²/2), are what
// completing the square left over and cancel against its exp(-jq'²ℓ/(2k)) exactly, so the
// windows add as they are.
double HornPatterns::ePower(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees)); // even in θ, to the last bit
    const double field = norm(planeField(window(m_muE, m_wE), angle.sin * m_muE).field);
    const double obliquity = 0.5 * (1.0 + angle.cos);
    return obliquity * obliquity * field / m_axisE;
}

double HornPatterns::hPower(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const double field = norm(planeField(pair(m_muH, m_wH), angle.sin * m_muH).field);
    const double obliquity = 0.5 * (1.0 + angle.cos);
    return obliquity * obliquity * field / m_axisH;
}

// The conjugates of the windows are the integrals I_E and I_H up to a factor the same at every
// angle, which the axis's value divides out.
Complex HornPatterns::eField(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const Complex field = conj(planeField(window(m_muE, m_wE), angle.sin * m_muE).field);
    return (0.5 * (1.0 + angle.cos)) * (field * m_axisFieldE);
}

Complex HornPatterns::hField(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const Complex field = conj(planeField(pair(m_muH, m_wH), angle.sin * m_muH).field);
    return (0.5 * (1.0 + angle.cos)) * (field * m_axisFieldH);
}

PatternLevels HornPatterns::levelsAt(double thetaDegrees) const {
    // ePower's and hPower's arithmetic, the angle's sine and cosine taken once for both.
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const double obliquity = 0.5 * (1.0 + angle.cos);
    const double e = norm(planeField(window(m_muE, m_wE), angle.sin * m_muE).field);
    const double h = norm(planeField(pair(m_muH, m_wH), angle.sin * m_muH).field);
    return {decibelsOf(obliquity * obliquity * e / m_axisE),
            decibelsOf(obliquity * obliquity * h / m_axisH)};
}

double HornPatterns::rE() const {
    return norm(fresnel(m_wE)) / (m_wE * m_wE);
}

double HornPatterns::rH() const {
    // u, v = ν ± w: a window. Taken as one, a nearly in-phase aperture (t near 0, u and v large
    // and close) keeps its digits.
    const double difference = norm(planeField(window(m_muH, m_wH), m_nuH).field);
    // π²/(64t), t = w²/4 with w = A/√(2λℓ).
    const double t = 0.25 * m_wH * m_wH;
    return kPi * kPi / (64.0 * t) * difference;
}

namespace {

double directivityOf(const HornShape& horn, const HornPatterns& patterns) {
    const double lambda = patterns.wavelength();
    return 32.0 / kPi * (horn.A * horn.B / (lambda * lambda)) * patterns.rE() * patterns.rH();
}

} // namespace

double directivity(const HornShape& horn, double frequencyGHz, double distance) {
    return directivityOf(horn, HornPatterns(horn, frequencyGHz, distance));
}

std::optional<double> beamwidth(const HornShape& horn, double frequencyGHz, double distance,
                                Plane plane, double level) {
    const PlaneShapes planes = planeShapes(horn, frequencyGHz, distance);
    return planeWidth(plane == Plane::E ? planes.e : planes.h, level);
}

AnalysisResult analyzeHorn(const HornShape& horn, double frequencyGHz, double distance) {
    AnalysisResult result;
    result.refusal = checkAnalysis(horn, frequencyGHz, distance);
    if (result.refusal != AnalysisRefusal::None) {
        return result;
    }
    const HornPatterns patterns(horn, frequencyGHz, distance);
    const double lambda = patterns.wavelength();
    const Curvatures kappa = curvatures(horn, distance);
    HornAnalysis& out = result.analysis;
    out.wavelength = lambda;
    const double area = horn.A * horn.B;
    out.directivity = directivityOf(horn, patterns);
    out.directivityDbi = decibelsOf(out.directivity);
    out.efficiency = out.directivity * (lambda * lambda) / (4.0 * kPi * area);
    out.s = horn.B * horn.B * kappa.e / (8.0 * lambda);
    out.t = horn.A * horn.A * kappa.h / (8.0 * lambda);
    const double widest = std::max(horn.A, horn.B);
    out.farField = 2.0 * widest * widest / lambda;

    const PlaneShapes planes = planeShapes(horn, lambda, kappa);
    const PlaneFigures e = searchPlane(planes.e);
    const PlaneFigures h = searchPlane(planes.h);
    out.hpbwE = e.halfPower;
    out.hpbwH = h.halfPower;
    out.bw10E = e.tenDecibels;
    out.bw10H = h.tenDecibels;
    out.sidelobeE = e.sidelobe;
    out.sidelobeH = h.sidelobe;
    return result;
}

} // namespace varnoke::horn

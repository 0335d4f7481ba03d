#include "horn_analysis.h"

#include "fresnel.h"
#include "portable_math.h"

#include "i18n/messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnoke::horn {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kHalfPower = 0.5;  // -10·log10(2) dB
constexpr double kTenthPower = 0.1; // -10 dB
constexpr double kWidestAngle = 90.0;
// The pattern is the Fourier transform of an aperture field D wide: as a function of sin θ its
// power holds no detail finer than λ/(2D). Sampling at λ/(8D) (never coarser than 1°) finds
// every crossing and every lobe; the bracketed ones are then refined.
constexpr double kSamplesPerLobe = 8.0;
constexpr double kCoarsestStep = 1.0;
constexpr int kRootSteps = 100;
constexpr int kGoldenSteps = 48;
constexpr double kLobeMargin = 0.5;
constexpr double kGoldenRatio = 0.6180339887498949;

// F(m + w) - F(m - w) without the phase exp(iπ(m² + w²)/2) that the two share, w > 0. The
// shared phase is large where m is, and a pattern needs only magnitudes and the phase between
// windows; beyond the series the halves (1 ± i)/2 cancel exactly and only the tails remain,
// whose phases differ by exp(±iπ·m·w).
Complex fresnelWindow(double m, double w) {
    if (m - w >= kFresnelSeriesLimit || m + w <= -kFresnelSeriesLimit) {
        const SinCos turn = sinCosQuarterTurns(exactProduct(2.0 * m, w));
        const Complex half{turn.cos, turn.sin}; // exp(iπ·m·w)
        if (m > 0.0) {
            return fresnelTail(m - w) * conj(half) - fresnelTail(m + w) * half;
        }
        return fresnelTail(-m - w) * half - fresnelTail(w - m) * conj(half);
    }
    const SinCos shared = sinCosQuarterTurns(exactProduct(m, m) + exactProduct(w, w));
    return (fresnel(m + w) - fresnel(m - w)) * Complex{shared.cos, -shared.sin};
}

// Where the power p falls to level between lo (above it) and hi (at or below it), by the
// Illinois variant of regula falsi.
template <typename Power> double crossing(const Power& power, double lo, double hi, double level) {
    double a = lo;
    double fa = power(a) - level;
    double b = hi;
    double fb = power(b) - level;
    int side = 0;
    for (int step = 0; step < kRootSteps && b - a > 0x1p-52 * b; ++step) {
        double c = (a * fb - b * fa) / (fb - fa);
        if (!(c > a && c < b)) {
            c = 0.5 * (a + b);
        }
        const double fc = power(c) - level;
        if (fc <= 0.0) {
            b = c;
            fb = fc;
            if (side == -1) {
                fa *= 0.5;
            }
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) {
                fb *= 0.5;
            }
            side = 1;
        }
    }
    return 0.5 * (a + b);
}

struct Extreme {
    double angle = 0.0;
    double power = 0.0;
};

// The largest power between lo and hi for sign +1, the smallest for -1, and where it is, by
// golden-section search on sign·power.
template <typename Power>
Extreme goldenSearch(const Power& power, double lo, double hi, double sign) {
    const auto signedPower = [&](double x) {
        return sign * power(x);
    };
    double x1 = hi - kGoldenRatio * (hi - lo);
    double x2 = lo + kGoldenRatio * (hi - lo);
    double f1 = signedPower(x1);
    double f2 = signedPower(x2);
    for (int step = 0; step < kGoldenSteps; ++step) {
        if (f1 < f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGoldenRatio * (hi - lo);
            f2 = signedPower(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGoldenRatio * (hi - lo);
            f1 = signedPower(x1);
        }
    }
    return f1 >= f2 ? Extreme{x1, sign * f1} : Extreme{x2, sign * f2};
}

template <typename Power> double peak(const Power& power, double lo, double hi) {
    return goldenSearch(power, lo, hi, 1.0).power;
}

template <typename Power> Extreme lowest(const Power& power, double lo, double hi) {
    return goldenSearch(power, lo, hi, -1.0);
}

struct PlaneFigures {
    std::optional<double> halfPower;
    std::optional<double> tenDecibels;
    std::optional<double> sidelobe;
};

// The angles a plane's pattern is sampled at: 0 to 90°, count + 1 of them, step apart.
struct SampleGrid {
    std::size_t count = 0;
    double step = 0.0;

    double angle(std::size_t i) const { return static_cast<double>(i) * step; }
};

SampleGrid sampleGrid(double wavelength, double width) {
    const double finest = wavelength / (kSamplesPerLobe * width) * kDegreesPerRadian;
    const double wanted = std::min(kCoarsestStep, finest);
    // checkAnalysis keeps it below 1.3·10^5; the bound keeps the conversion defined whatever.
    const double wantedCount = std::ceil(kWidestAngle / wanted);
    const auto count = static_cast<std::size_t>(wantedCount <= 1e6 ? wantedCount : 1e6);
    return {count, kWidestAngle / static_cast<double>(count)};
}

// The full width at the first angle where the power falls to the level: at a sample, or inside
// a dip whose bottom lies between samples; a side lobe as high as the level leaves a dip that
// only just reaches it, which the samples alone would pass over. sample(i) is power at
// grid.angle(i).
template <typename Power, typename Sample>
std::optional<double> firstCrossing(const Power& power, const Sample& sample,
                                    const SampleGrid& grid, double level) {
    const auto angle = [&grid](std::size_t i) {
        return grid.angle(i);
    };
    for (std::size_t i = 1; i <= grid.count; ++i) {
        if (sample(i) <= level) {
            return 2.0 * crossing(power, angle(i - 1), angle(i), level);
        }
        if (i < grid.count && sample(i) < sample(i - 1) && sample(i) <= sample(i + 1)) {
            const Extreme dip = lowest(power, angle(i - 1), angle(i + 1));
            if (dip.power <= level) {
                return 2.0 * crossing(power, angle(i - 1), dip.angle, level);
            }
        }
    }
    return std::nullopt;
}

template <typename Power>
PlaneFigures searchPlane(const Power& power, double wavelength, double width) {
    const SampleGrid grid = sampleGrid(wavelength, width);
    const std::size_t count = grid.count;
    std::vector<double> samples(count + 1);
    for (std::size_t i = 0; i <= count; ++i) {
        samples[i] = power(grid.angle(i));
    }
    const auto angle = [&grid](std::size_t i) {
        return grid.angle(i);
    };
    const auto sample = [&samples](std::size_t i) {
        return samples[i];
    };
    const auto beamwidth = [&](double level) {
        return firstCrossing(power, sample, grid, level);
    };

    PlaneFigures figures;
    figures.halfPower = beamwidth(kHalfPower);
    figures.tenDecibels = beamwidth(kTenthPower);

    std::size_t firstMinimum = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (samples[i] < samples[i - 1] && samples[i] <= samples[i + 1]) {
            firstMinimum = i;
            break;
        }
    }
    if (firstMinimum == 0) {
        return figures;
    }
    const auto isLobe = [&](std::size_t i) {
        return samples[i] >= samples[i - 1] && samples[i] > samples[i + 1];
    };
    double highestSample = 0.0;
    for (std::size_t i = firstMinimum + 1; i < count; ++i) {
        if (isLobe(i)) {
            highestSample = std::max(highestSample, samples[i]);
        }
    }
    // At kSamplesPerLobe samples a lobe, no lobe's peak is more than a few per cent above its
    // highest sample, so a lobe sampled below half the highest sample cannot hold the highest
    // peak: only the others are refined, which gives the same figure at a fraction of the cost.
    std::optional<double> highest;
    for (std::size_t i = firstMinimum + 1; i < count; ++i) {
        if (isLobe(i) && samples[i] >= kLobeMargin * highestSample) {
            const double top = peak(power, angle(i - 1), angle(i + 1));
            if (!highest || top > *highest) {
                highest = top;
            }
        }
    }
    if (highest) {
        figures.sidelobe = decibelsOf(*highest);
    }
    return figures;
}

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

HornPatterns::HornPatterns(const HornShape& horn, double frequencyGHz, double distance) {
    const double lambda = kSpeedOfLightMmGHz / frequencyGHz;
    const Curvatures kappa = curvatures(horn, distance);
    const double kappaE = kappa.e;
    const double kappaH = kappa.h;
    m_wavelength = lambda;
    m_muE = std::sqrt(2.0 / (lambda * kappaE));
    m_wE = horn.B * std::sqrt(kappaE / (2.0 * lambda));
    m_muH = std::sqrt(2.0 / (lambda * kappaH));
    m_wH = horn.A * std::sqrt(kappaH / (2.0 * lambda));
    m_nuH = lambda * m_muH / (2.0 * horn.A);
    // The windows on the axis, as ePower(0) and hPower(0) take them (sin 0 = 0).
    const Complex axisE = fresnelWindow(0.0, m_wE);
    const Complex axisH = fresnelWindow(-m_nuH, m_wH) + fresnelWindow(m_nuH, m_wH);
    m_axisE = norm(axisE);
    m_axisH = norm(axisH);
    m_axisFieldE = reciprocal(conj(axisE));
    m_axisFieldH = reciprocal(conj(axisH));
}

// I_E(k sin θ) = ρ·exp(iφ)·conj(F(μ sin θ + w) - F(μ sin θ - w)), ρ = √(λℓ/2), for a phase φ
// that the magnitude does not see.
double HornPatterns::ePower(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees)); // even in θ, to the last bit
    const double field = norm(fresnelWindow(angle.sin * m_muE, m_wE));
    if (m_axisE == 0.0) {
        return field;
    }
    const double obliquity = 0.5 * (1.0 + angle.cos);
    return obliquity * obliquity * field / m_axisE;
}

// cos(πx/A) is the sum of two exponentials: I_H is the sum of two such windows, centred at
// μ sin θ ∓ ν. Their own phases, exp(iπ(μ sin θ ∓ ν)²/2), are what completing the square left
// over and cancel against its exp(-jq'²ℓ/(2k)) exactly, so the windows add as they are.
double HornPatterns::hPower(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const double centre = angle.sin * m_muH;
    const double field =
        norm(fresnelWindow(centre - m_nuH, m_wH) + fresnelWindow(centre + m_nuH, m_wH));
    if (m_axisH == 0.0) {
        return field;
    }
    const double obliquity = 0.5 * (1.0 + angle.cos);
    return obliquity * obliquity * field / m_axisH;
}

// The conjugates of the windows are the integrals I_E and I_H up to a factor the same at every
// angle, which the axis's value divides out.
Complex HornPatterns::eField(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const Complex field = conj(fresnelWindow(angle.sin * m_muE, m_wE));
    return (0.5 * (1.0 + angle.cos)) * (field * m_axisFieldE);
}

Complex HornPatterns::hField(double thetaDegrees) const {
    const SinCos angle = sinCosDegrees(std::fabs(thetaDegrees));
    const double centre = angle.sin * m_muH;
    const Complex field =
        conj(fresnelWindow(centre - m_nuH, m_wH) + fresnelWindow(centre + m_nuH, m_wH));
    return (0.5 * (1.0 + angle.cos)) * (field * m_axisFieldH);
}

PatternLevels HornPatterns::levelsAt(double thetaDegrees) const {
    return {decibelsOf(ePower(thetaDegrees)), decibelsOf(hPower(thetaDegrees))};
}

double HornPatterns::rE() const {
    return norm(fresnel(m_wE)) / (m_wE * m_wE);
}

double HornPatterns::rH() const {
    // u, v = ν ± w: a window. Taken as one, a nearly in-phase aperture (t near 0, u and v large
    // and close) keeps its digits.
    const double difference = norm(fresnelWindow(m_nuH, m_wH));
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
    const HornPatterns patterns(horn, frequencyGHz, distance);
    const auto power = [&](double theta) {
        return plane == Plane::E ? patterns.ePower(theta) : patterns.hPower(theta);
    };
    const SampleGrid grid = sampleGrid(patterns.wavelength(), plane == Plane::E ? horn.B : horn.A);
    // Only the samples up to the crossing are needed, taken as the search reaches them.
    std::vector<double> samples;
    const auto sample = [&](std::size_t i) {
        while (samples.size() <= i) {
            samples.push_back(power(grid.angle(samples.size())));
        }
        return samples[i];
    };
    return firstCrossing(power, sample, grid, level);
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

    const PlaneFigures e =
        searchPlane([&](double theta) { return patterns.ePower(theta); }, lambda, horn.B);
    const PlaneFigures h =
        searchPlane([&](double theta) { return patterns.hPower(theta); }, lambda, horn.A);
    out.hpbwE = e.halfPower;
    out.hpbwH = h.halfPower;
    out.bw10E = e.tenDecibels;
    out.bw10H = h.tenDecibels;
    out.sidelobeE = e.sidelobe;
    out.sidelobeH = h.sidelobe;
    return result;
}

} // namespace varnoke::horn

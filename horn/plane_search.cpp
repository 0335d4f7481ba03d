#include "plane_search.h"

#include "fresnel.h"

#include "calc/double_double.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace varnoke::horn {
namespace {

using exact::twoProduct;

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kHalfPower = 0.5;  // -10·log10(2) dB
constexpr double kTenthPower = 0.1; // -10 dB
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The search places its nodes a third of a lobe, 1/(3w) in m, apart: there the cubic through a
// node pair's values and slopes is within some 5 % of a lobe's amplitude of the pattern, so
// that most cells are settled by their two nodes alone.
constexpr double kNodesPerLobe = 3.0;
// Every node carries the Taylor coefficients of the field to the 7th: the sups of the first
// six derivatives over a cell come from cubics through them. The nodes that polish a figure
// carry them to the 5th: the quintic through a cell's nodes starts the polish within 10^-4 of
// a lobe, where that is a root to the last bit.
constexpr int kGridOrder = 7;
constexpr int kPolishOrder = 5;
constexpr int kJetSize = std::max(kGridOrder, kPolishOrder) + 1;
constexpr int kJetSizeForRatios = kJetSize;
// Every node's figures carry error bounds: the field's (planeField's) and their rounding's.
constexpr double kRounding = 0x1p-50;
// A cell narrower than this many lobes is not split again: a dip shallower than the rounding of
// dP/dθ itself cannot be told from none, and the nodes' signs decide.
constexpr double kNarrowestCell = 0x1p-36;
constexpr int kDeepestSplit = 60;
// Past this many nodes in a plane, which no horn the analysis takes comes near, the cells left
// are settled by their nodes' signs.
constexpr int kMostNodes = 4000;
// A polish halves its bracket where its model cannot reach the root: a bracket of 10^4 lobes,
// the widest, within the model's reach in some 20 steps.
constexpr int kPolishSteps = 64;
// Within this many lobes of a node its Taylor model is within 10^-3 of the field.
constexpr double kModelReach = 0.15;
// The polish's start from the quintic through a cell's nodes need be no closer than the quintic
// itself, some 10^-4 of a lobe.
constexpr double kStartTolerance = 0x1p-20;
// Where a cell's cubic comes near 0 is found to 2^-4 of its piece by halving: closer costs more
// than the few cells a wider stretch leaves unproved.
constexpr int kCoreHalvings = 4;

constexpr double binomial(int n, int k) {
    double value = 1.0;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
    }
    return value;
}

// 1/k, which the jets' recurrences divide by.
struct Reciprocals {
    double value[32] = {};
    constexpr Reciprocals() {
        for (int k = 1; k < 32; ++k) {
            value[k] = 1.0 / k;
        }
    }
    constexpr double operator[](int k) const { return value[k]; }
};
constexpr Reciprocals kReciprocals{};

struct Binomials {
    double c[8][8] = {};
    constexpr Binomials() {
        for (int n = 0; n < 8; ++n) {
            for (int k = 0; k <= n; ++k) {
                c[n][k] = binomial(n, k);
            }
        }
    }
};
constexpr Binomials kBinomials{};

constexpr double factorial(int n) {
    double value = 1.0;
    for (int i = 2; i <= n; ++i) {
        value *= i;
    }
    return value;
}

// --- the field ---------------------------------------------------------------------------

// W(x) = (F(x + w) - F(x - w))·exp(-iπ(x² + w²)/2), given turn = exp(iπ·x·w). Beyond the
// series F(y) = (1 + i)/2 - G(y)·exp(iπy²/2), and exp(iπ(x ± w)²/2) times the stripped phase is
// turn or its conjugate: the halves (1 + i)/2 cancel exactly, and only the tails remain. scale
// is the size of the terms, which the result's error is a small part of.
struct Window {
    Complex value;
    double scale = 0.0;
    double tails = kInfinity; // |G(x - w)| + |G(x + w)| for x >= w
};

double magnitude(Complex z);

// |G(y)| for y >= 0, from G or from F(y) itself: |G(y)| = |(1 + i)/2 - F(y)|.
double tailFromFresnel(Complex f) {
    return magnitude(Complex{0.5, 0.5} - f);
}

Window strippedWindow(double x, double w, Complex turn) {
    if (x - w >= kFresnelSeriesLimit) {
        const Complex low = fresnelTail(x - w);
        const Complex high = fresnelTail(x + w);
        const double scale = std::sqrt(norm(low)) + std::sqrt(norm(high));
        return {low * conj(turn) - high * turn, scale, scale};
    }
    if (x + w <= -kFresnelSeriesLimit) {
        const Complex low = fresnelTail(-x - w);
        const Complex high = fresnelTail(w - x);
        return {low * turn - high * conj(turn), std::sqrt(norm(low)) + std::sqrt(norm(high))};
    }
    const SinCos shared = sinCosQuarterTurns(twoProduct(x, x) + twoProduct(w, w));
    const Complex stripped{shared.cos, -shared.sin};
    if (x + w >= kFresnelSeriesLimit) {
        const Complex low = fresnel(x - w);
        const Complex high = fresnelTail(x + w);
        const double tails = x >= w ? tailFromFresnel(low) + magnitude(high) : kInfinity;
        return {(Complex{0.5, 0.5} - low) * stripped - high * turn, 2.0, tails};
    }
    if (x - w <= -kFresnelSeriesLimit) {
        return {(fresnel(x + w) + Complex{0.5, 0.5}) * stripped - fresnelTail(w - x) * conj(turn),
                2.0};
    }
    const Complex low = fresnel(x - w);
    const Complex high = fresnel(x + w);
    const double tails = x >= w ? tailFromFresnel(low) + tailFromFresnel(high) : kInfinity;
    return {(high - low) * stripped, 2.0, tails};
}

// The field's error, relative to its terms' size: the Fresnel integrals and tails are within
// some 2^-52 of theirs.
constexpr double kFresnelError = 0x1p-48;

// Below it the window comes from its series in ε = πw²/2.
constexpr double kNearlyInPhase = 0.4;
// g_n for n up to the series' terms and the jet's order.
constexpr int kMostRatios = 48;

// g_n(z) = j_n(z)/z^n, n = 0 ... count - 1, for z >= 0: upwards from j_0 and j_1 where z is past
// every n, else downwards from far above, Miller's way, scaled to g_0 or g_1 by their closed
// forms; for small z both come from their series too.
void sphericalRatios(double z, SinCos angle, int count, double* g) {
    const double z2 = z * z;
    const auto series = [z2](int n) {
        // Σ (-z²/2)^k/(k!·(2n + 2k + 1)!!)
        double doubleFactorial = 1.0;
        for (int i = 3; i <= 2 * n + 1; i += 2) {
            doubleFactorial *= i;
        }
        double term = 1.0 / doubleFactorial;
        double sum = term;
        for (int k = 0; k < 60; ++k) {
            term *= -0.5 * z2 / ((k + 1.0) * (2.0 * n + 2.0 * k + 3.0));
            sum += term;
            if (std::fabs(term) <= 0x1p-60 * std::fabs(sum)) {
                break;
            }
        }
        return sum;
    };
    if (z > count + 1.0) {
        g[0] = angle.sin / z;
        g[1] = (angle.sin - z * angle.cos) / (z2 * z);
        for (int n = 1; n + 1 < count; ++n) {
            g[n + 1] = ((2.0 * n + 1.0) * g[n] - g[n - 1]) / z2;
        }
        return;
    }
    if (z <= 1.0) {
        g[count - 1] = series(count - 1);
        g[count - 2] = series(count - 2);
        for (int n = count - 2; n >= 1; --n) {
            g[n - 1] = (2.0 * n + 1.0) * g[n] - z2 * g[n + 1];
        }
        return;
    }
    // g_{n-1} = (2n + 1)·g_n - z²·g_{n+1}, from zero far above where g_n is negligible.
    const int start = count + static_cast<int>(z) + 16;
    double above = 0.0;
    double current = 0x1p-500;
    double values[kMostRatios + 1];
    for (int n = start; n >= 1; --n) {
        const double below = (2.0 * n + 1.0) * current - z2 * above;
        above = current;
        current = below;
        if (n - 1 < count) {
            values[n - 1] = current;
        }
        if (std::fabs(current) > 0x1p500) {
            // rescale what is kept
            above *= 0x1p-600;
            current *= 0x1p-600;
            for (int k = n - 1; k < count; ++k) {
                values[k] *= 0x1p-600;
            }
        }
    }
    const double g0 = angle.sin / z;
    const double g1 = (angle.sin - z * angle.cos) / (z2 * z);
    const double factor = std::fabs(g0) >= std::fabs(g1) ? g0 / values[0] : g1 / values[1];
    for (int n = 0; n < count; ++n) {
        g[n] = values[n] * factor;
    }
}

// D^k g_n = Σ_j a_kj·z^(2j-k)·g_{n+j}, D = d/dz, from D g_n = -z·g_{n+1}.
struct RatioDerivatives {
    double a[kJetSizeForRatios][kJetSizeForRatios] = {};
    constexpr RatioDerivatives() {
        a[0][0] = 1.0;
        for (int k = 0; k + 1 < kJetSizeForRatios; ++k) {
            for (int j = 0; j < kJetSizeForRatios; ++j) {
                a[k + 1][j] = (2.0 * j - k) * a[k][j] - (j > 0 ? a[k][j - 1] : 0.0);
            }
        }
    }
};
constexpr RatioDerivatives kRatioDerivatives{};

// The window W(x) of a nearly in-phase aperture and its Taylor coefficients in x to order, from
// z = π·x·w with sin z, cos z given; error bounds on each.
void nearlyInPhaseWindow(double w, double z, SinCos angle, int order, Complex* f, double* error) {
    const double epsilon = 0.5 * kPi * w * w;
    // Terms while (2ε)^n/(2n + 1)!!, which bounds (2ε)^n·|D^k g_n|, matters.
    int terms = 1;
    double bound = 1.0;
    while (terms < kMostRatios - order - 1) {
        bound *= 2.0 * epsilon / (2.0 * terms + 1.0);
        if (bound <= 0x1p-62) {
            break;
        }
        ++terms;
    }
    const double truncation = 2.0 * bound;
    const double absZ = std::fabs(z);
    const int count = terms + order + 1;
    double g[kMostRatios + 1];
    // g_n is even in z: it is taken at |z|, whose sine is sin z's times z's sign.
    sphericalRatios(absZ, {z < 0.0 ? -angle.sin : angle.sin, angle.cos}, count, g);
    // T_j = Σ_n (-2iε)^n g_{n+j}; (-2iε)^n cycles through 1, -i, -1, i times (2ε)^n.
    Complex sums[kJetSizeForRatios];
    double sizes[kJetSizeForRatios];
    for (int j = 0; j <= order; ++j) {
        double re = 0.0;
        double im = 0.0;
        double size = 0.0;
        double power = 1.0;
        for (int n = 0; n < terms; ++n) {
            const double term = power * g[n + j];
            switch (n % 4) {
            case 0:
                re += term;
                break;
            case 1:
                im -= term;
                break;
            case 2:
                re -= term;
                break;
            default:
                im += term;
                break;
            }
            size += std::fabs(term);
            power *= 2.0 * epsilon;
        }
        sums[j] = {re, im};
        sizes[j] = size;
    }
    double zPowers[2 * kJetSizeForRatios];
    zPowers[0] = 1.0;
    for (int i = 1; i < 2 * kJetSizeForRatios; ++i) {
        zPowers[i] = zPowers[i - 1] * absZ;
    }
    // Taylor coefficients in x: (πw)^k/k!·2w·D^k(Σ ...); D^k g is odd in z for odd k.
    double scale = 2.0 * w;
    for (int k = 0; k <= order; ++k) {
        Complex sum{0.0, 0.0};
        double size = 0.0;
        for (int j = (k + 1) / 2; j <= k; ++j) {
            const double c = kRatioDerivatives.a[k][j] * zPowers[2 * j - k];
            sum = sum + c * sums[j];
            size += std::fabs(c) * (sizes[j] + truncation);
        }
        const double sign = (k % 2 == 1 && z < 0.0) ? -1.0 : 1.0;
        f[k] = (sign * scale) * sum;
        error[k] = scale * (0x1p-50 * size * (k + 4) + truncation);
        scale *= kPi * w / (k + 1);
    }
}

} // namespace

PlaneField planeField(const PlaneShape& plane, double m) {
    const double w = plane.w;
    PlaneField out;
    out.turn = sinCosQuarterTurns(twoProduct(2.0 * m, w));
    const Complex turn{out.turn.cos, out.turn.sin};
    if (w <= kNearlyInPhase) {
        Complex f[1];
        double error[1];
        const double z = kPi * m * w;
        if (!plane.cosineTaper) {
            nearlyInPhaseWindow(w, z, out.turn, 0, f, error);
            out.field = f[0];
            out.error = error[0];
            return out;
        }
        // The windows at z ∓ π/2.
        Complex second[1];
        double secondError[1];
        nearlyInPhaseWindow(w, z + kHalfPi, {out.turn.cos, -out.turn.sin}, 0, second, secondError);
        if (m == 0.0) {
            out.field = 2.0 * second[0];
            out.error = 2.0 * secondError[0];
            return out;
        }
        nearlyInPhaseWindow(w, z - kHalfPi, {-out.turn.cos, out.turn.sin}, 0, f, error);
        out.field = f[0] + second[0];
        out.difference = f[0] - second[0];
        out.error = error[0] + secondError[0];
        return out;
    }
    if (!plane.cosineTaper) {
        const Window window = strippedWindow(m, w, turn);
        out.field = window.value;
        out.error = kFresnelError * window.scale;
        out.tails = window.tails;
        return out;
    }
    // The windows sit at m ∓ ν with ν·w = 1/2: their turns are exp(iπ·m·w)·(∓i).
    const double nu = 0.5 / w;
    const Complex after{-turn.im, turn.re};
    const Window second = strippedWindow(m + nu, w, after);
    if (m == 0.0) {
        // W is even: on the axis both windows are the same, to the last bit.
        out.field = 2.0 * second.value;
        out.error = 2.0 * kFresnelError * second.scale;
        return out;
    }
    const Complex before{turn.im, -turn.re};
    const Window first = strippedWindow(m - nu, w, before);
    out.field = first.value + second.value;
    out.difference = first.value - second.value;
    out.error = kFresnelError * (first.scale + second.scale);
    return out;
}

namespace {

// --- what the search knows of the plane --------------------------------------------------

struct Plane {
    PlaneShape shape;
    double nu = 0.0;         // the cosine taper's half-spacing 1/(2w)
    double fieldBound = 0.0; // sup of |F| on the real line
    double mu2 = 0.0;
    double inverseMu = 0.0;
    double inverseMu2 = 0.0;
    double axis = 0.0; // |F(0)|²
    double inverseAxis = 0.0;
    // (πw)^k/k!, and (πw)^k·fieldBound, Bernstein's bound on |F^(k)|.
    std::array<double, kJetSize + 6> taylorScale{};
    std::array<double, kJetSize + 6> derivativeBound{};
    // Bernstein's bounds on |F^(j)| and |Q^(k)| = |Σ C(k, i) F^(i)·conj(F^(k-i))| everywhere.
    std::array<double, 7> fieldSup{};
    std::array<double, 7> powerSup{};
};

Plane makePlane(const PlaneShape& shape) {
    Plane p;
    p.shape = shape;
    const double w = shape.w;
    p.nu = 0.5 / w;
    p.fieldBound = shape.cosineTaper ? 8.0 * w / kPi : 2.0 * w;
    p.mu2 = shape.mu * shape.mu;
    p.inverseMu = 1.0 / shape.mu;
    p.inverseMu2 = p.inverseMu * p.inverseMu;
    double power = 1.0;
    for (std::size_t k = 0; k < p.taylorScale.size(); ++k) {
        p.taylorScale[k] = power / factorial(static_cast<int>(k));
        p.derivativeBound[k] = power * p.fieldBound;
        power *= kPi * w;
    }
    for (int k = 0; k <= 6; ++k) {
        p.fieldSup[k] = p.derivativeBound[k];
        p.powerSup[k] = std::ldexp(p.derivativeBound[k] * p.fieldBound, k) * (1.0 + 0x1p-40);
    }
    return p;
}

double magnitude(Complex z) {
    return std::sqrt(norm(z));
}

// A point of the plane and all the search needs of it there: the field's Taylor coefficients
// f_k = F^(k)(m)/k! with bounds on their errors, the power Q = |F|² and its first three
// derivatives, the pattern P and the sign function Z with its two derivatives.
//
// Z = μ²·c·(1 + c)·Q'(m) - 2m·Q(m), c = cos θ, has the sign of dP/dθ inside (0°, 90°): with
// P = ((1 + c)/2)²·Q/Q(0) and dm/dθ = μc, dP/dθ = (1 + c)·Z/(4μ·Q(0)).
struct Node {
    double m = 0.0;
    double c = 1.0;
    double theta = -1.0; // degrees, for the nodes placed by their angle
    double sinLow = 0.0; // μ·sin θ - m, for those
    int order = 0;
    PlaneField value; // what the jet is extended from
    std::array<Complex, kJetSize> f{};
    std::array<double, kJetSize> fAbs{}; // |re| + |im|, at most √2 times |f_k|
    std::array<double, kJetSize> fErr{};
    std::array<double, 4> q{};
    std::array<double, 4> qErr{};
    double power = 0.0;
    double z = 0.0;
    double zErr = 0.0;
    double dz = 0.0; // dZ/dm
    double dzErr = 0.0;
    double ddz = 0.0;
    double ddzErr = 0.0;
};

// The jet of the field by its differential equations: the window's
//   W' = 2i·sin(π·m·w) - iπ·m·W,
// and the cosine taper's pair V = W(m - ν) + W(m + ν), U = W(m - ν) - W(m + ν),
//   V' = -iπ(m·V - ν·U),   U' = -4i·cos(π·m·w) - iπ(m·U - ν·V),
// each differentiated k times. The magnitudes of the terms bound the rounding.
void fillJet(const Plane& p, Node& n, const PlaneField& value, int order) {
    const double m = n.m;
    const double s = value.turn.sin;
    const double c = value.turn.cos;
    n.order = order;
    n.f[0] = value.field;
    n.fErr[0] = value.error;
    if (!p.shape.cosineTaper) {
        const std::array<double, 4> phase{s, c, -s, -c}; // sin(π·m·w + k·π/2)
        double termPrevious = 0.0;
        double term = magnitude(n.f[0]);
        Complex previous{0.0, 0.0};
        double errorPrevious = 0.0;
        for (int k = 0; k < order; ++k) {
            const double inverse = kReciprocals[k + 1];
            const Complex t = m * n.f[k] + previous;
            const double forcing = 2.0 * p.taylorScale[k] * phase[k % 4];
            // f_{k+1} = (2i·a_k·sin(...) - iπ·t)/(k + 1)
            n.f[k + 1] = {kPi * t.im * inverse, (forcing - kPi * t.re) * inverse};
            const double nextTerm =
                (2.0 * p.taylorScale[k] + kPi * (m * term + termPrevious)) * inverse;
            n.fErr[k + 1] = kPi * (m * n.fErr[k] + errorPrevious) * inverse + kRounding * nextTerm;
            errorPrevious = n.fErr[k];
            previous = n.f[k];
            termPrevious = term;
            term = nextTerm;
        }
    } else {
        const std::array<double, 4> phase{c, -s, -c, s}; // cos(π·m·w + k·π/2)
        const double nu = p.nu;
        std::array<Complex, kJetSize> u{};
        u[0] = value.difference;
        Complex vPrevious{0.0, 0.0};
        Complex uPrevious{0.0, 0.0};
        double vTerm = magnitude(n.f[0]);
        double uTerm = magnitude(u[0]);
        double vTermPrevious = 0.0;
        double uTermPrevious = 0.0;
        double uErr = value.error;
        double vErrPrevious = 0.0;
        double uErrPrevious = 0.0;
        for (int k = 0; k < order; ++k) {
            const double inverse = kReciprocals[k + 1];
            const Complex tv = m * n.f[k] + vPrevious - nu * u[k];
            const Complex tu = m * u[k] + uPrevious - nu * n.f[k];
            const double forcing = -4.0 * p.taylorScale[k] * phase[k % 4];
            n.f[k + 1] = {kPi * tv.im * inverse, -kPi * tv.re * inverse};
            u[k + 1] = {kPi * tu.im * inverse, (forcing - kPi * tu.re) * inverse};
            const double nextV = kPi * (m * vTerm + vTermPrevious + nu * uTerm) * inverse;
            const double nextU =
                (4.0 * p.taylorScale[k] + kPi * (m * uTerm + uTermPrevious + nu * vTerm)) * inverse;
            const double nextVErr = kPi * (m * n.fErr[k] + vErrPrevious + nu * uErr) * inverse;
            const double nextUErr = kPi * (m * uErr + uErrPrevious + nu * n.fErr[k]) * inverse;
            vErrPrevious = n.fErr[k];
            uErrPrevious = uErr;
            n.fErr[k + 1] = nextVErr + kRounding * nextV;
            uErr = nextUErr + kRounding * nextU;
            vPrevious = n.f[k];
            uPrevious = u[k];
            vTermPrevious = vTerm;
            uTermPrevious = uTerm;
            vTerm = nextV;
            uTerm = nextU;
        }
    }
    for (int k = 0; k <= order; ++k) {
        n.fAbs[k] = std::fabs(n.f[k].re) + std::fabs(n.f[k].im);
    }
}

// Re(a·conj(b))
double realProduct(Complex a, Complex b) {
    return a.re * b.re + a.im * b.im;
}

// The k-th Taylor coefficient of Q = F·conj(F), and a bound on its error.
double powerCoefficient(const Node& n, int k, double& error) {
    double sum = 0.0;
    double bound = 0.0;
    for (int j = 0; 2 * j < k; ++j) {
        sum += 2.0 * realProduct(n.f[j], n.f[k - j]);
        bound += 2.0 * (n.fAbs[j] * n.fErr[k - j] + n.fErr[j] * (n.fAbs[k - j] + n.fErr[k - j]));
    }
    if (k % 2 == 0) {
        const int j = k / 2;
        sum += norm(n.f[j]);
        bound += n.fErr[j] * (2.0 * n.fAbs[j] + n.fErr[j]);
    }
    error = bound + kRounding * 4.0 * (sum < 0.0 ? -sum : sum);
    return sum;
}

// c and its first derivatives in m at a point, c = √(1 - (m/μ)²): c' = -m/(μ²c),
// c'' = -1/(μ²c³).
struct Cosine {
    double c = 0.0;
    double d1 = 0.0;
    double d2 = 0.0;
};

Cosine cosineAt(const Plane& p, double m, double c) {
    const double inverse = 1.0 / c;
    const double scale = p.inverseMu2 * inverse;
    return {c, -m * scale, -scale * inverse * inverse};
}

// Sups of |c^(i)| over [m, m + h] for i = 1 ... 5: each grows with m, so its value at the right
// end; c itself is largest at the left.
std::array<double, 6> cosineDerivativeSups(const Plane& p, double mRight, double cRight) {
    // With u = m/μ: |c'| = u/(μc), |c''| = 1/(μ²c³), |c'''| = 3u/(μ³c^5),
    // |c''''| = 3(1 + 4u²)/(μ⁴c^7), |c^(5)| = 15u(3 + 4u²)/(μ⁵c^9).
    const double u = mRight * p.inverseMu;
    const double u2 = u * u;
    const double inverse = 1.0 / cRight;
    const double step = inverse * inverse * p.inverseMu; // 1/(μc²)
    std::array<double, 6> sup{};
    sup[1] = u * inverse * p.inverseMu;
    sup[2] = step * inverse * p.inverseMu;
    sup[3] = 3.0 * u * sup[2] * step;
    sup[4] = 3.0 * (1.0 + 4.0 * u2) * sup[2] * step * step;
    sup[5] = 15.0 * u * (3.0 + 4.0 * u2) * sup[2] * step * step * step;
    return sup;
}

// The jet of a nearly in-phase plane from its series: the window's, or the sum of the pair's.
void fillNearlyInPhaseJet(const Plane& p, Node& n, SinCos turn, int order) {
    const double w = p.shape.w;
    const double z = kPi * n.m * w;
    n.order = order;
    if (!p.shape.cosineTaper) {
        nearlyInPhaseWindow(w, z, turn, order, n.f.data(), n.fErr.data());
    } else {
        std::array<Complex, kJetSize> first{};
        std::array<double, kJetSize> firstError{};
        nearlyInPhaseWindow(w, z - kHalfPi, {-turn.cos, turn.sin}, order, first.data(),
                            firstError.data());
        nearlyInPhaseWindow(w, z + kHalfPi, {turn.cos, -turn.sin}, order, n.f.data(),
                            n.fErr.data());
        for (int k = 0; k <= order; ++k) {
            n.f[k] = n.f[k] + first[k];
            n.fErr[k] += firstError[k];
        }
    }
    for (int k = 0; k <= order; ++k) {
        n.fAbs[k] = std::fabs(n.f[k].re) + std::fabs(n.f[k].im);
    }
}

// A node's field and jet alone, at m with c = cos θ there and the field there if it is known:
// all a polish needs of it.
Node jetNode(const Plane& p, double m, double c, int order, const PlaneField* known = nullptr) {
    Node n;
    n.m = m;
    n.c = c;
    PlaneField& value = n.value;
    if (p.shape.w <= kNearlyInPhase) {
        value.turn = sinCosQuarterTurns(twoProduct(2.0 * m, p.shape.w));
        fillNearlyInPhaseJet(p, n, value.turn, order);
    } else {
        value = known != nullptr ? *known : planeField(p.shape, m);
        fillJet(p, n, value, order);
    }
    return n;
}

// A node with all a cell's proof needs of it.
Node evaluate(const Plane& p, double m, double c, int order, const PlaneField* known = nullptr) {
    Node n = jetNode(p, m, c, order, known);
    const bool series = p.shape.w <= kNearlyInPhase;
    const PlaneField& value = n.value;
    double e0 = 0.0;
    double e1 = 0.0;
    double e2 = 0.0;
    double e3 = 0.0;
    const double q0 = powerCoefficient(n, 0, e0);
    double q1 = powerCoefficient(n, 1, e1);
    const double q2 = powerCoefficient(n, 2, e2);
    const double q3 = order >= 3 ? powerCoefficient(n, 3, e3) : 0.0;
    // Q' straight from the field, without the jet's cancellations far out: 4·sin(π·m·w)·Im W
    // for the window, -2πν·Im(conj(V)·U) for the pair.
    if (series) {
        // the series' jet has none
    } else if (!p.shape.cosineTaper) {
        q1 = 4.0 * value.turn.sin * value.field.im;
    } else {
        q1 = -2.0 * kPi * p.nu *
             (value.field.re * value.difference.im - value.field.im * value.difference.re);
    }
    if (m == 0.0) {
        q1 = 0.0; // Q is even
    }
    n.q = {q0, q1, 2.0 * q2, 6.0 * q3};
    n.qErr = {e0, e1, 2.0 * e2, 6.0 * e3};
    const double omega = 0.25 * (1.0 + c) * (1.0 + c);
    n.power = p.axis > 0.0 ? omega * q0 * p.inverseAxis : 1.0;

    // Z = A + c·B with A = (μ² - m²)Q' - 2mQ and B = μ²Q', and their derivatives.
    const double span = (p.shape.mu - m) * (p.shape.mu + m);
    const double a0 = span * n.q[1] - 2.0 * m * n.q[0];
    const double a1 = span * n.q[2] - 4.0 * m * n.q[1] - 2.0 * n.q[0];
    const double a2 = span * n.q[3] - 6.0 * m * n.q[2] - 6.0 * n.q[1];
    const double mu2 = p.mu2;
    const double ea0 = mu2 * n.qErr[1] + 2.0 * m * n.qErr[0];
    const double ea1 = mu2 * n.qErr[2] + 4.0 * m * n.qErr[1] + 2.0 * n.qErr[0];
    const double ea2 = mu2 * n.qErr[3] + 6.0 * m * n.qErr[2] + 6.0 * n.qErr[1];
    n.z = a0 + c * mu2 * n.q[1];
    const double scale = std::fabs(span * n.q[1]) + 2.0 * m * n.q[0] + c * mu2 * std::fabs(n.q[1]);
    n.zErr = ea0 + c * mu2 * n.qErr[1] + kRounding * 8.0 * scale;
    if (c > 0.0) {
        const Cosine k = cosineAt(p, m, c);
        const double b0 = mu2 * n.q[1];
        const double b1 = mu2 * n.q[2];
        const double b2 = mu2 * n.q[3];
        n.dz = a1 + c * b1 + k.d1 * b0;
        n.ddz = a2 + c * b2 + 2.0 * k.d1 * b1 + k.d2 * b0;
        const double dScale = std::fabs(a1) + c * std::fabs(b1) + std::fabs(k.d1 * b0);
        const double ddScale =
            std::fabs(a2) + c * std::fabs(b2) + std::fabs(2.0 * k.d1 * b1) + std::fabs(k.d2 * b0);
        n.dzErr =
            ea1 + mu2 * (c * n.qErr[2] + std::fabs(k.d1) * n.qErr[1]) + kRounding * 8.0 * dScale;
        n.ddzErr = ea2 +
                   mu2 * (c * n.qErr[3] + 2.0 * std::fabs(k.d1) * n.qErr[2] +
                          std::fabs(k.d2) * n.qErr[1]) +
                   kRounding * 8.0 * ddScale;
    } else {
        n.dz = -kInfinity;
        n.ddz = -kInfinity;
        n.dzErr = kInfinity;
        n.ddzErr = kInfinity;
    }
    return n;
}

// The node's jet to at least order, for the local bounds of its cells.
void extendJet(const Plane& p, Node& n, int order) {
    if (n.order >= order) {
        return;
    }
    if (p.shape.w <= kNearlyInPhase) {
        fillNearlyInPhaseJet(p, n, n.value.turn, order);
    } else {
        fillJet(p, n, n.value, order);
    }
}

// --- the field at a regular grid's nodes -------------------------------------------------

// The field at the nodes m_i = i·step of a regular grid from the axis, sharing what neighbours
// have in common. The E-plane's grid is w/L apart, w = L·step, so that its window's ends
// (i ± L)·step are other nodes' ends too: each end's F or G serves two windows. The H-plane's is
// 1/(3w) apart, so that 2ν = 3·step: the window at (i + 3/2)·step is also the next-but-two node's
// window at (i + 3) - 3/2; and there π·m·w is a multiple of π/3 and each window's π·x·w of
// π/6, whose sines and cosines are exact. The E-plane's turns exp(iπ·m·w) and phases
// exp(-iπ(m² + w²)/2) follow from the last node's by a product each, taken afresh every
// kFreshTurns nodes so that their rounding cannot grow.
class GridField {
public:
    explicit GridField(const PlaneShape& shape)
        : m_shape(shape) {
        const double w = shape.w;
        if (shape.cosineTaper) {
            m_step = 1.0 / (3.0 * w);
        } else {
            // A window's ends are shared where they are fewer than the cache holds apart;
            // beyond, every node takes its own, a third of a lobe apart.
            const double span = std::floor(kNodesPerLobe * w * w + 0.5);
            m_shared = span < kEnds / 2;
            m_span = m_shared ? std::max(1, static_cast<int>(span)) : 1;
            m_step = m_shared ? w / m_span : 1.0 / (kNodesPerLobe * w);
            // The ends of the windows of two neighbouring nodes, i - span ... i + 1 + span.
            m_ring = 2 * m_span + 2;
            for (int k = 0; k < m_ring; ++k) {
                m_ends[static_cast<std::size_t>(k)].key = std::numeric_limits<std::int64_t>::min();
            }
            m_stepTurn = unit(sinCosQuarterTurns(twoProduct(2.0 * m_step, w)));
            const SinCos whole = sinCosQuarterTurns(twoProduct(2.0 * m_step, m_step));
            m_phaseStepSquared = {whole.cos, -whole.sin}; // exp(-iπ·step²)
        }
    }

    double step() const { return m_step; }

    // The field at node i, which follows node i - 1 unless it is the first asked for.
    PlaneField at(std::int64_t i) { return m_shape.cosineTaper ? pairAt(i) : windowAt(i); }

private:
    static constexpr int kEnds = 256;
    static constexpr int kWindows = 16;
    static constexpr std::int64_t kFreshTurns = 16;

    static Complex unit(SinCos angle) { return {angle.cos, angle.sin}; }

    // exp(iπ·k/6), exactly as rounded.
    static Complex twelfth(std::int64_t k) {
        constexpr double kHalfRootThree = 0.8660254037844386;
        constexpr std::array<Complex, 12> kRoots{{{1.0, 0.0},
                                                  {kHalfRootThree, 0.5},
                                                  {0.5, kHalfRootThree},
                                                  {0.0, 1.0},
                                                  {-0.5, kHalfRootThree},
                                                  {-kHalfRootThree, 0.5},
                                                  {-1.0, 0.0},
                                                  {-kHalfRootThree, -0.5},
                                                  {-0.5, -kHalfRootThree},
                                                  {0.0, -1.0},
                                                  {0.5, -kHalfRootThree},
                                                  {kHalfRootThree, -0.5}}};
        return kRoots[static_cast<std::size_t>(((k % 12) + 12) % 12)];
    }

    // F(y) below the series' limit, G(|y|) from it on, at y = k·step.
    Complex end(std::int64_t k) {
        Entry& e = m_ends[static_cast<std::size_t>(((k % m_ring) + m_ring) % m_ring)];
        if (e.key != k) {
            const double y = static_cast<double>(k) * m_step;
            const double size = std::fabs(y);
            e.key = k;
            e.value = size >= kFresnelSeriesLimit ? fresnelTail(size) : fresnel(y);
        }
        return e.value;
    }

    PlaneField windowAt(std::int64_t i) {
        const double w = m_shape.w;
        const double m = static_cast<double>(i) * m_step;
        if (i == 0 || i != m_last + 1 || i % kFreshTurns == 0) {
            m_turn = unit(sinCosQuarterTurns(twoProduct(2.0 * m, w)));
            const SinCos shared = sinCosQuarterTurns(twoProduct(m, m) + twoProduct(w, w));
            m_phase = {shared.cos, -shared.sin};
            // exp(-iπ(2i + 1)·step²/2), which takes node i's phase to node i + 1's.
            const SinCos factor =
                sinCosQuarterTurns(twoProduct(static_cast<double>(2 * i + 1) * m_step, m_step));
            m_phaseFactor = {factor.cos, -factor.sin};
        } else {
            m_turn = m_turn * m_stepTurn;
            m_phase = m_phase * m_phaseFactor;
            m_phaseFactor = m_phaseFactor * m_phaseStepSquared;
        }
        m_last = i;
        PlaneField out;
        out.turn = {m_turn.im, m_turn.re};
        const Complex turn = m_turn;
        const std::int64_t low = i - m_span;
        const std::int64_t high = i + m_span;
        const double lowY = m_shared ? static_cast<double>(low) * m_step : m - w;
        const double highY = m_shared ? static_cast<double>(high) * m_step : m + w;
        const Complex a = m_shared ? end(low) : fresnelOrTail(lowY);
        const Complex b = m_shared ? end(high) : fresnelOrTail(highY);
        const bool lowTail = std::fabs(lowY) >= kFresnelSeriesLimit;
        const bool highTail = std::fabs(highY) >= kFresnelSeriesLimit;
        if (lowTail && lowY > 0.0) {
            out.field = a * conj(turn) - b * turn;
            out.error = kFresnelError * (magnitude(a) + magnitude(b));
            out.tails = magnitude(a) + magnitude(b);
        } else if (highTail && lowTail) {
            // Ends beyond the series on either side: F(y) = -(1 + i)/2 + G(|y|)·exp(iπy²/2)
            // below -limit.
            out.field = Complex{1.0, 1.0} * m_phase - b * turn - a * conj(turn);
            out.error = 4.0 * kFresnelError;
        } else if (highTail) {
            out.field = (Complex{0.5, 0.5} - a) * m_phase - b * turn;
            out.error = 2.0 * kFresnelError;
            if (lowY >= 0.0) {
                out.tails = tailFromFresnel(a) + magnitude(b);
            }
        } else if (lowTail) {
            out.field = (b + Complex{0.5, 0.5}) * m_phase - a * conj(turn);
            out.error = 2.0 * kFresnelError;
        } else {
            out.field = (b - a) * m_phase;
            out.error = 2.0 * kFresnelError;
            if (lowY >= 0.0) {
                out.tails = tailFromFresnel(a) + tailFromFresnel(b);
            }
        }
        return out;
    }

    static Complex fresnelOrTail(double y) {
        const double size = std::fabs(y);
        return size >= kFresnelSeriesLimit ? fresnelTail(size) : fresnel(y);
    }

    // The window at half-step index j, at x = j·step/2, even in x.
    Complex window(std::int64_t j, double& scale) {
        const std::int64_t key = j < 0 ? -j : j;
        WindowEntry& e = m_windows[static_cast<std::size_t>(key % kWindows)];
        if (e.key != key) {
            const double x = static_cast<double>(key) * (0.5 * m_step);
            const Window computed = strippedWindow(x, m_shape.w, twelfth(key));
            e.key = key;
            e.value = computed.value;
            e.scale = computed.scale;
        }
        scale = e.scale;
        return e.value;
    }

    PlaneField pairAt(std::int64_t i) {
        PlaneField out;
        const Complex turn = twelfth(2 * i);
        out.turn = {turn.im, turn.re};
        double firstScale = 0.0;
        double secondScale = 0.0;
        const Complex first = window(2 * i - 3, firstScale);
        const Complex second = window(2 * i + 3, secondScale);
        out.field = first + second;
        out.difference = first - second;
        out.error = kFresnelError * (firstScale + secondScale);
        return out;
    }

    // Left uninitialized but for the keys the grid reaches: a horn's analysis makes two grids.
    struct Entry {
        std::int64_t key;
        Complex value;
    };
    struct WindowEntry {
        std::int64_t key = -1;
        Complex value;
        double scale = 0.0;
    };

    PlaneShape m_shape;
    double m_step = 0.0;
    int m_span = 1;
    bool m_shared = false;
    std::int64_t m_last = -2;
    Complex m_turn;
    Complex m_stepTurn;
    Complex m_phase;
    Complex m_phaseFactor;
    Complex m_phaseStepSquared;
    int m_ring = 1;
    std::array<Entry, kEnds> m_ends;
    std::array<WindowEntry, kWindows> m_windows{};
};

// --- cubics ------------------------------------------------------------------------------

struct Range {
    double lo = 0.0;
    double hi = 0.0;
};

// The cubic on [0, 1] with values y0, y1 and slopes d0, d1 at its ends.
struct Cubic {
    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double c3 = 0.0;

    Cubic(double y0, double d0, double y1, double d1)
        : c0(y0)
        , c1(d0)
        , c2(3.0 * (y1 - y0) - 2.0 * d0 - d1)
        , c3(2.0 * (y0 - y1) + d0 + d1) {}

    double at(double t) const { return c0 + t * (c1 + t * (c2 + t * c3)); }
    double slope(double t) const { return c1 + t * (2.0 * c2 + t * 3.0 * c3); }

    // Where the slope vanishes inside (0, 1), in order: at most two.
    int turns(double* t) const {
        int count = 0;
        const auto add = [&](double x) {
            if (x > 0.0 && x < 1.0) {
                t[count++] = x;
            }
        };
        if (c3 == 0.0) {
            if (c2 != 0.0) {
                add(-c1 / (2.0 * c2));
            }
        } else {
            const double disc = c2 * c2 - 3.0 * c3 * c1;
            if (disc >= 0.0) {
                const double root = std::sqrt(disc);
                const double x1 = (-c2 - root) / (3.0 * c3);
                const double x2 = (-c2 + root) / (3.0 * c3);
                add(std::min(x1, x2));
                add(std::max(x1, x2));
            }
        }
        return count;
    }

    // The range over [ta, tb] within [0, 1].
    Range range(double ta, double tb) const {
        const double ya = at(ta);
        const double yb = at(tb);
        Range r{std::min(ya, yb), std::max(ya, yb)};
        double t[2];
        const int count = turns(t);
        for (int i = 0; i < count; ++i) {
            if (t[i] > ta && t[i] < tb) {
                const double v = at(t[i]);
                r.lo = std::min(r.lo, v);
                r.hi = std::max(r.hi, v);
            }
        }
        return r;
    }
};

Range hermiteRange(double y0, double d0, double y1, double d1) {
    return Cubic(y0, d0, y1, d1).range(0.0, 1.0);
}

// The quintic on [0, 1] with values y, slopes d and second derivatives e at its ends: where the
// polish starts, closer than a cubic's by some thirty times at a third of a lobe.
struct Quintic {
    double a[6] = {};

    Quintic(double y0, double d0, double e0, double y1, double d1, double e1) {
        const double r0 = y1 - y0 - d0 - 0.5 * e0;
        const double r1 = d1 - d0 - e0;
        const double r2 = e1 - e0;
        a[0] = y0;
        a[1] = d0;
        a[2] = 0.5 * e0;
        a[3] = 10.0 * r0 - 4.0 * r1 + 0.5 * r2;
        a[4] = -15.0 * r0 + 7.0 * r1 - r2;
        a[5] = 6.0 * r0 - 3.0 * r1 + 0.5 * r2;
    }

    double at(double t) const {
        return a[0] + t * (a[1] + t * (a[2] + t * (a[3] + t * (a[4] + t * a[5]))));
    }
    double slope(double t) const {
        return a[1] + t * (2.0 * a[2] + t * (3.0 * a[3] + t * (4.0 * a[4] + t * 5.0 * a[5])));
    }
};

// --- what a cell's two nodes prove -------------------------------------------------------

// Sups over a cell of |F^(j)|, j = 0 ... 6, and of |Q^(k)|, k = 0 ... 6: the cubic through the
// nodes' F^(j) and F^(j+1) lies in the hull of its four Bézier points, and is within
// h⁴/384·sup|F^(j+4)| of F^(j), which Bernstein's inequality bounds; or Bernstein's bound alone
// where that is smaller.
struct CellSups {
    std::array<double, 7> field{};
    std::array<double, 7> power{};
};

CellSups globalSups(const Plane& p) {
    CellSups s;
    s.field = p.fieldSup;
    s.power = p.powerSup;
    return s;
}

CellSups cellSups(const Plane& p, const Node& l, const Node& r) {
    const double h = r.m - l.m;
    const double h4 = h * h * h * h / 384.0;
    CellSups s;
    double jFactorial = 1.0;
    for (int j = 0; j <= 6; ++j) {
        if (j > 0) {
            jFactorial *= j;
        }
        const double slope = h / 3.0 * (j + 1);
        const Complex b1 = l.f[j] + slope * l.f[j + 1];
        const Complex b2 = r.f[j] - slope * r.f[j + 1];
        const double hull = std::sqrt(std::max({norm(l.f[j]), norm(b1), norm(b2), norm(r.f[j])}));
        const double error =
            std::max(l.fErr[j] + slope * l.fErr[j + 1], r.fErr[j] + slope * r.fErr[j + 1]);
        const double local = jFactorial * (hull + error) + h4 * p.derivativeBound[j + 4];
        s.field[j] = std::min(local, p.derivativeBound[j]);
    }
    for (int k = 0; k <= 6; ++k) {
        double sum = 0.0;
        for (int i = 0; i <= k; ++i) {
            sum += kBinomials.c[k][i] * s.field[i] * s.field[k - i];
        }
        s.power[k] = sum * (1.0 + kRounding * 16.0);
    }
    return s;
}

// Bounds over a cell on |Z^(4)| and |Z^(5)|, from Z = A + c·B with A = (μ² - m²)Q' - 2mQ,
// A^(n) = (μ² - m²)Q^(n+1) - 2(n + 1)m·Q^(n) - n(n + 1)Q^(n-1), and B = μ²Q'.
struct ZBounds {
    double fourth = 0.0;
    double fifth = 0.0;
};

ZBounds zBounds(const Plane& p, const CellSups& s, const Node& l, const Node& r) {
    const double mu2 = p.mu2;
    const double m = r.m;
    const std::array<double, 6> cs = cosineDerivativeSups(p, r.m, r.c);
    std::array<double, 6> cSup = cs;
    cSup[0] = l.c;
    const auto& Q = s.power;
    const double a4 = mu2 * Q[5] + 10.0 * m * Q[4] + 20.0 * Q[3];
    const double a5 = mu2 * Q[6] + 12.0 * m * Q[5] + 30.0 * Q[4];
    double b4 = 0.0;
    for (int i = 0; i <= 4; ++i) {
        b4 += kBinomials.c[4][i] * cSup[i] * Q[5 - i];
    }
    double b5 = 0.0;
    for (int i = 0; i <= 5; ++i) {
        b5 += kBinomials.c[5][i] * cSup[i] * Q[6 - i];
    }
    return {(a4 + mu2 * b4) * (1.0 + kRounding * 16.0), (a5 + mu2 * b5) * (1.0 + kRounding * 16.0)};
}

enum class Outcome {
    Unknown,
    Positive, // dP/dθ > 0 across the cell
    Negative,
    Minimum, // one sign change, - to +
    Maximum, // one sign change, + to -
};

// What the cubics through the nodes' Z, Z' and Z', Z'' prove about the cell's sign changes,
// given bounds on Z's fourth and fifth derivatives over it: they are within h⁴/384 of those
// times Z and Z'. The cubic through Z is monotone between its turns; each such piece is proved
// to keep its sign, or to hold at most one root because Z' keeps its sign on it. Where nothing
// is proved, split tells where a node would settle it: at a turn too near 0 (a dip shallower
// than the bound may hide there), between two roots, or in the middle of an unproved piece; and
// limited that the nodes' own errors stand in the way, which no split removes.
struct Verdict {
    Outcome outcome = Outcome::Unknown;
    double split = 0.5;
    bool limited = false;
};

Verdict classify(const Node& l, const Node& r, const ZBounds& b) {
    const double h = r.m - l.m;
    const double h4 = h * h * h * h / 384.0;
    const double dataZ = std::max(l.zErr, r.zErr) + 0.25 * h * std::max(l.dzErr, r.dzErr);
    const double dataD = std::max(l.dzErr, r.dzErr) + 0.25 * h * std::max(l.ddzErr, r.ddzErr);
    const double errorZ = h4 * b.fourth + dataZ;
    const double errorD = h4 * b.fifth + dataD;
    const Cubic z(l.z, h * l.dz, r.z, h * r.dz);
    const Cubic d(l.dz, h * l.ddz, r.dz, h * r.ddz);
    Verdict v;
    const auto monotone = [&](double ta, double tb) {
        const Range dr = d.range(ta, tb);
        if (dr.lo - errorD > 0.0) {
            return 1;
        }
        if (dr.hi + errorD < 0.0) {
            return -1;
        }
        return 0;
    };
    const auto limitedOn = [&](double ta, double tb) {
        const Range zr = z.range(ta, tb);
        const Range dr = d.range(ta, tb);
        return 2.0 * dataZ >= std::max(std::fabs(zr.lo), std::fabs(zr.hi)) &&
               2.0 * dataD >= std::max(std::fabs(dr.lo), std::fabs(dr.hi));
    };
    if (std::fabs(r.z) <= r.zErr) {
        v.limited = true;
        return v;
    }
    const int right = r.z > 0.0 ? 1 : -1;
    if (l.m == 0.0) {
        // Z = 0 on the axis: its sign beyond is the slope's, if the slope keeps it.
        const int slope = monotone(0.0, 1.0);
        if (slope == right) {
            v.outcome = slope > 0 ? Outcome::Positive : Outcome::Negative;
        } else {
            v.limited = limitedOn(0.0, 1.0);
        }
        return v;
    }
    if (std::fabs(l.z) <= l.zErr) {
        v.limited = true;
        return v;
    }
    double edge[4] = {0.0, 0.0, 0.0, 1.0};
    int edges = 1 + z.turns(edge + 1);
    edge[edges] = 1.0;
    int sign[4];
    sign[0] = l.z > 0.0 ? 1 : -1;
    sign[edges] = right;
    for (int i = 1; i < edges; ++i) {
        const double value = z.at(edge[i]);
        if (std::fabs(value) <= errorZ) {
            // A turn within the bound of 0.
            v.split = std::clamp(edge[i], 0.02, 0.98);
            v.limited = 2.0 * dataZ >= std::fabs(value) && limitedOn(edge[i - 1], edge[i + 1]);
            return v;
        }
        sign[i] = value > 0.0 ? 1 : -1;
    }
    // Where the cubic is more than errorZ from 0 with a side's sign, Z has that sign: on a
    // monotone piece that holds from each end up to a point found by halving. Where Z' is not
    // proved to keep its sign on the whole piece, whose ends are turns of the cubic and so near
    // roots of Z', it need only keep it between those two points.
    const auto signedUpTo = [&](double from, double to, int side) {
        const auto holds = [&](double t) {
            const double value = z.at(t);
            return side > 0 ? value > errorZ : value < -errorZ;
        };
        if (!holds(from)) {
            return from;
        }
        double inside = from;
        double outside = to;
        for (int step = 0; step < kCoreHalvings; ++step) {
            const double t = 0.5 * (inside + outside);
            (holds(t) ? inside : outside) = t;
        }
        return inside;
    };
    int roots = 0;
    int rootPiece[3] = {0, 0, 0};
    for (int i = 0; i < edges; ++i) {
        const Range zr = z.range(edge[i], edge[i + 1]);
        if (zr.lo - errorZ > 0.0 || zr.hi + errorZ < 0.0) {
            continue; // its sign, which its ends share
        }
        const auto monotoneCore = [&] {
            const double low = signedUpTo(edge[i], edge[i + 1], sign[i]);
            const double high = signedUpTo(edge[i + 1], edge[i], sign[i + 1]);
            return low < high && monotone(low, high) != 0;
        };
        if (monotone(edge[i], edge[i + 1]) == 0 && !monotoneCore()) {
            v.split = std::clamp(0.5 * (edge[i] + edge[i + 1]), 0.02, 0.98);
            v.limited = limitedOn(edge[i], edge[i + 1]);
            return v;
        }
        if (sign[i] != sign[i + 1]) {
            rootPiece[roots++] = i;
        }
    }
    if (roots == 0) {
        v.outcome = sign[0] > 0 ? Outcome::Positive : Outcome::Negative;
    } else if (roots == 1) {
        v.outcome = sign[0] < 0 ? Outcome::Minimum : Outcome::Maximum;
    } else {
        // A dip and a lobe in one cell: a node at the turn between them parts them.
        v.split = std::clamp(edge[rootPiece[0] + 1], 0.02, 0.98);
    }
    return v;
}

// The range of Q over a cell: the cubic through the nodes' Q and Q', within h⁴/384·sup|Q''''|.
Range powerRange(const Node& l, const Node& r, double fourthBound) {
    const double h = r.m - l.m;
    const double error = h * h * h * h / 384.0 * fourthBound + std::max(l.qErr[0], r.qErr[0]) +
                         0.25 * h * std::max(l.qErr[1], r.qErr[1]);
    const Range q = hermiteRange(l.q[0], h * l.q[1], r.q[0], h * r.q[1]);
    return {std::max(0.0, q.lo - error), q.hi + error};
}

double obliquity(double c) {
    return 0.25 * (1.0 + c) * (1.0 + c);
}

// --- angles ------------------------------------------------------------------------------

// asin(u) in degrees for 0 <= u <= 1, to some 10^-10: where a polishing node goes, which the
// polish itself corrects. asin x = x·Σ c_k x^(2k) for x <= 1/2, c_k = (2k)!/(4^k (k!)² (2k + 1)),
// and asin u = π/2 - 2·asin(√((1 - u)/2)) above.
double roughAsinDegrees(double u) {
    constexpr std::array<double, 14> kSeries = {
        1.0,
        1.0 / 6.0,
        3.0 / 40.0,
        5.0 / 112.0,
        35.0 / 1152.0,
        63.0 / 2816.0,
        231.0 / 13312.0,
        143.0 / 10240.0,
        6435.0 / 557056.0,
        12155.0 / 1245184.0,
        46189.0 / 5505024.0,
        88179.0 / 12058624.0,
        676039.0 / 104857600.0,
        1300075.0 / 226492416.0,
    };
    const auto series = [&](double x) {
        const double x2 = x * x;
        double sum = kSeries.back();
        for (int k = static_cast<int>(kSeries.size()) - 2; k >= 0; --k) {
            sum = sum * x2 + kSeries[k];
        }
        return x * sum;
    };
    if (u <= 0.5) {
        return series(u) * kDegreesPerRadian;
    }
    return (kHalfPi - 2.0 * series(std::sqrt(0.5 * (1.0 - u)))) * kDegreesPerRadian;
}

// --- polishing a root --------------------------------------------------------------------

// A node placed by its angle, which the figures are given in.
Node evaluateAtAngle(const Plane& p, double thetaDegrees) {
    const SinCos angle = sinCosDegrees(thetaDegrees);
    const exact::DoubleDouble m = twoProduct(p.shape.mu, angle.sin);
    Node n = jetNode(p, m.hi, angle.cos, kPolishOrder);
    n.theta = thetaDegrees;
    n.sinLow = m.lo;
    return n;
}

// Q, Q' and Q'' at m + t from a node's Taylor coefficients, as far as they are accurate.
struct Local {
    double q = 0.0;
    double dq = 0.0;
    double ddq = 0.0;
};

struct TaylorModel {
    std::array<double, 2 * kJetSize> q{};
    int degree = 0;
};

TaylorModel taylorModel(const Plane& p, const Node& n) {
    TaylorModel model;
    // Coefficients whose rounding outweighs a millionth of the field within a twentieth of a
    // lobe are left out: the polish starts within that and ends where they all weigh nothing.
    const double reach = 0.05 / p.shape.w;
    double scale = 0.0;
    double power = 1.0;
    for (int k = 0; k <= n.order; ++k) {
        scale = std::max(scale, n.fAbs[k] * power);
        power *= reach;
    }
    int usable = 0;
    power = reach;
    while (usable < n.order && n.fErr[usable + 1] * power <= 1e-6 * scale) {
        ++usable;
        power *= reach;
    }
    model.degree = usable;
    for (int k = 0; k <= usable; ++k) {
        double error = 0.0;
        model.q[k] = powerCoefficient(n, k, error);
    }
    return model;
}

// Whether the model's root t is its field's to the last bit: the terms it leaves out weigh at
// most (2π·w·|t|)^(n+1)/(n + 1)! of Q, n its degree, by Bernstein's inequality, and the
// coefficients' errors over |t| no more than the field's own.
bool exactWithin(const Plane& p, const Node& n, const TaylorModel& model, double t) {
    const double x = 2.0 * kPi * p.shape.w * std::fabs(t);
    double left = 1.0;
    for (int k = 1; k <= model.degree + 1; ++k) {
        left *= x * kReciprocals[k];
    }
    // and the coefficients' rounding, over |t|, within the field's own error.
    double rounding = 0.0;
    double power = 1.0;
    for (int k = 1; k <= model.degree; ++k) {
        power *= std::fabs(t);
        rounding += n.fErr[k] * power;
    }
    return left <= 0x1p-56 && rounding <= 4.0 * n.fErr[0];
}

Local localAt(const TaylorModel& model, double t) {
    Local out;
    for (int k = model.degree; k >= 0; --k) {
        out.ddq = out.ddq * t + 2.0 * out.dq;
        out.dq = out.dq * t + out.q;
        out.q = out.q * t + model.q[k];
    }
    return out;
}

// cos θ at m + t from its value c at m: c(t)² = c² - (2mt + t²)/μ².
double cosineNear(const Plane& p, const Node& n, double t) {
    const double square = n.c * n.c - (2.0 * n.m * t + t * t) * p.inverseMu2;
    return square > 0.0 ? std::sqrt(square) : 0.0;
}

// The angle of m + t, from the node's angle: sin(θ + δ) = sin θ + (t - sinLow)/μ, by Newton's
// method on δ, which is small.
double angleNear(const Plane& p, const Node& n, double t) {
    constexpr double kSixth = 1.0 / 6.0;
    constexpr double kTwentieth = 1.0 / 20.0;
    constexpr double kTwelfth = 1.0 / 12.0;
    constexpr double kThirtieth = 1.0 / 30.0;
    const double sinTheta = (n.m + n.sinLow) * p.inverseMu;
    const double target = (t - n.sinLow) * p.inverseMu;
    double delta = n.c > 0.0 ? target / n.c : 0.0;
    for (int step = 0; step < 3; ++step) {
        const double d2 = delta * delta;
        const double sinDelta = delta * (1.0 - d2 * kSixth * (1.0 - d2 * kTwentieth));
        const double cosMinusOne = -0.5 * d2 * (1.0 - d2 * kTwelfth * (1.0 - d2 * kThirtieth));
        const double residual = sinTheta * cosMinusOne + n.c * sinDelta - target;
        const double slope = n.c * (1.0 + cosMinusOne) - sinTheta * sinDelta;
        if (slope == 0.0) {
            break;
        }
        delta -= residual / slope;
    }
    return n.theta + delta * kDegreesPerRadian;
}

// The root of g in [a, b], where g has the sign aSign at a and the other at b, by Newton's
// method from start, kept in the bracket its values narrow and bisecting where a step leaves it.
template <typename Function>
double solveBracketed(const Function& g, double a, double b, int aSign, double start,
                      double relative = 0x1p-56) {
    double x = std::clamp(start, a, b);
    const double tolerance = relative * (std::fabs(a) + std::fabs(b));
    for (int step = 0; step < 100; ++step) {
        double slope = 0.0;
        const double value = g(x, slope);
        if (value == 0.0) {
            return x;
        }
        if ((value > 0.0) == (aSign > 0)) {
            a = x;
        } else {
            b = x;
        }
        double next = x - value / slope;
        if (!(next > std::min(a, b) && next < std::max(a, b))) {
            next = 0.5 * (a + b);
        }
        if (std::fabs(next - x) <= tolerance || std::fabs(b - a) <= tolerance) {
            return next;
        }
        x = next;
    }
    return x;
}

struct Polished {
    double m = 0.0;
    double theta = 0.0;
    double power = 0.0;
};

class Search {
public:
    Search(const PlaneShape& shape, int levels, const double* level, bool sidelobe)
        : m_p(makePlane(shape))
        , m_levelCount(levels)
        , m_wantSidelobe(sidelobe) {
        for (int i = 0; i < levels; ++i) {
            m_level[i] = level[i];
        }
        m_global = globalSups(m_p);
    }

    void run();

    std::optional<double> width(int i) const { return m_width[i]; }
    std::optional<double> sidelobe() const { return m_sidelobe; }

private:
    Node node(double m, double c) const {
        ++m_nodes;
        return evaluate(m_p, m, c, kGridOrder);
    }
    Node nodeNear(double m, double lo, double hi) const;
    double cosineOf(double m) const {
        const double u = m * m_p.inverseMu;
        const double square = (1.0 - u) * (1.0 + u);
        return square > 0.0 ? std::sqrt(square) : 0.0;
    }
    bool settled() const;
    void cell(Node& l, Node& r, int depth);
    void endCell(Node& l, Node& r, int depth);
    void take(Node& l, Node& r, Outcome outcome);
    void crossing(Node& l, Node& r, Outcome outcome);
    const CellSups& localSups(Node& l, Node& r);
    Range powerOver(Node& l, Node& r, bool upper, double against);
    double solveCrossing(const Node& l, const Node& r, double lo, double hi, double level);
    Polished polishExtremum(const Node& l, const Node& r);
    template <typename OnModel>
    Polished polish(double a, double b, int aSign, double start, const OnModel& onModel);
    double envelope(const Node& n) const;

    Plane m_p;
    int m_levelCount = 0;
    bool m_wantSidelobe = false;
    std::array<double, 2> m_level{};
    std::array<bool, 2> m_levelDone{};
    std::array<std::optional<double>, 2> m_width;
    bool m_firstMinimum = false;
    double m_best = -1.0;
    std::optional<double> m_sidelobe;
    mutable int m_nodes = 0;
    CellSups m_global;
    // The local sups of the cell last asked for, by its nodes' places.
    CellSups m_local;
    double m_localLeft = -1.0;
    double m_localRight = -1.0;
};

// A node at m, or beside it within (lo, hi) where Z at m is too near 0 for its sign to be
// certain: a node on a root of Z would leave both its cells undecided.
Node Search::nodeNear(double m, double lo, double hi) const {
    Node n = node(m, cosineOf(m));
    for (int attempt = 1; attempt <= 4 && n.m > 0.0 && std::fabs(n.z) <= n.zErr; ++attempt) {
        const double shift = (hi - lo) * 0x1p-6 * attempt;
        const double moved = attempt % 2 == 1 ? m + shift : m - shift;
        if (moved > lo && moved < hi) {
            n = node(moved, cosineOf(moved));
        }
    }
    return n;
}

bool Search::settled() const {
    for (int i = 0; i < m_levelCount; ++i) {
        if (!m_levelDone[i]) {
            return false;
        }
    }
    return !m_wantSidelobe || m_firstMinimum;
}

// A bound on P beyond a node, from the tails alone: for m > w the window is
// G(m - w)·exp(-iπmw) - G(m + w)·exp(iπmw), and |G(x)| <= 1/(πx) from
// G(x) = i∫ exp(-πxt - iπt²/2) dt over t > 0; closer, |G| itself at the node, since
// |G|² = f² + g² of the Fresnel integrals' auxiliary functions, which fall on [0, ∞). The
// cosine taper's pair is two differences of G 2ν apart, each at most (1/π)(1/a - 1/b) by
// |G'(x)| <= 1/(πx²). All fall with m, as does the obliquity, so the bound holds for every
// angle beyond.
double Search::envelope(const Node& n) const {
    const double m = n.m;
    const double w = m_p.shape.w;
    double field = kInfinity;
    if (!m_p.shape.cosineTaper) {
        if (m > w) {
            field = (1.0 / (m - w) + 1.0 / (m + w)) / kPi;
        }
        // The tails as they are at the node, which is closer.
        field = std::min(field, n.value.tails + 4.0 * kFresnelError);
    } else {
        const double nu = m_p.nu;
        if (m > w + nu) {
            field = ((1.0 / (m - w - nu) - 1.0 / (m - w + nu)) +
                     (1.0 / (m + w - nu) - 1.0 / (m + w + nu))) /
                    kPi;
        }
    }
    return obliquity(n.c) * field * field / m_p.axis * (1.0 + 0x1p-40);
}

void Search::run() {
    const double mu = m_p.shape.mu;
    const bool series = m_p.shape.w <= kNearlyInPhase;
    GridField grid(m_p.shape);
    const double step = series ? 1.0 / (kNodesPerLobe * m_p.shape.w) : grid.step();
    const auto gridNode = [&](std::int64_t i) {
        const double m = static_cast<double>(i) * step;
        const PlaneField field = grid.at(i);
        ++m_nodes;
        return evaluate(m_p, m, cosineOf(m), kGridOrder, &field);
    };
    std::int64_t index = 0;
    bool regular = !series;
    // Two nodes, the cell's ends, taking turns: a node is large enough that copying it shows.
    std::array<Node, 2> nodes;
    // The axis, which every node's P is relative to, from the first node's field.
    const PlaneField axisField = regular ? grid.at(0) : planeField(m_p.shape, 0.0);
    m_p.axis = norm(axisField.field);
    m_p.inverseAxis = 1.0 / m_p.axis;
    ++m_nodes;
    nodes[0] = evaluate(m_p, 0.0, 1.0, kGridOrder, regular ? &axisField : nullptr);
    int leftIndex = 0;
    while (true) {
        Node& left = nodes[static_cast<std::size_t>(leftIndex)];
        Node& right = nodes[static_cast<std::size_t>(1 - leftIndex)];
        if (m_wantSidelobe && settled() && envelope(left) <= m_best) {
            break;
        }
        if (!m_wantSidelobe && settled()) {
            break;
        }
        if (left.m >= mu) {
            break;
        }
        // The next node a third of a lobe on; near 90°, where c's derivatives grow as its
        // powers fall, where c has halved; the last one at 90°, as soon as the obliquity's fall
        // there is likely to outweigh Q'.
        const double halved =
            std::sqrt(left.m * left.m + 0.75 * left.c * left.c * m_p.mu2) - left.m;
        const double next = left.m + std::min(step, std::max(halved, 0x1p-40 * mu));
        const bool nearEnd =
            left.c < 0.5 &&
            2.0 * left.m * left.q[0] > 4.0 * m_p.mu2 * left.c * (1.0 + left.c) *
                                           (std::fabs(left.q[1]) + step * std::fabs(left.q[2]));
        if (nearEnd || next >= mu || cosineOf(next) < 0x1p-20) {
            right = node(mu, 0.0);
        } else if (regular && halved >= step) {
            right = gridNode(++index);
            if (std::fabs(right.z) <= right.zErr) {
                regular = false;
                right = nodeNear(right.m, left.m, std::min(mu, left.m + 2.0 * step));
            }
        } else {
            regular = false;
            right = nodeNear(next, left.m, std::min(mu, left.m + 2.0 * step));
        }
        cell(left, right, 0);
        leftIndex = 1 - leftIndex;
    }
    if (m_best >= 0.0 && m_firstMinimum && m_wantSidelobe) {
        m_sidelobe = decibelsOf(m_best);
    }
}

const CellSups& Search::localSups(Node& l, Node& r) {
    if (m_localLeft != l.m || m_localRight != r.m) {
        extendJet(m_p, l, kGridOrder);
        extendJet(m_p, r, kGridOrder);
        m_local = cellSups(m_p, l, r);
        m_localLeft = l.m;
        m_localRight = r.m;
    }
    return m_local;
}

// The range of P over a cell, from Bernstein's global sups where they already put it on the
// side of against that is asked for (its upper end at most against, or its lower end above),
// else from the local ones.
Range Search::powerOver(Node& l, Node& r, bool upper, double against) {
    const auto range = [&](const CellSups& s) {
        const Range q = powerRange(l, r, s.power[4]);
        return Range{obliquity(r.c) * q.lo / m_p.axis, obliquity(l.c) * q.hi / m_p.axis};
    };
    const Range global = range(m_global);
    if (upper ? global.hi <= against : global.lo > against) {
        return global;
    }
    return range(localSups(l, r));
}

// The last cell, to 90°: there Z = μ²c(1 + c)Q' - 2mQ is negative once c is small enough that
// 2m·inf Q outweighs μ²c(1 + c)·sup|Q'|; otherwise it is split.
void Search::endCell(Node& l, Node& r, int depth) {
    const double h = r.m - l.m;
    const CellSups& s = localSups(l, r);
    const double lowField = 0.5 * (magnitude(l.f[0]) + magnitude(r.f[0]) - h * s.field[1]) -
                            std::max(l.fErr[0], r.fErr[0]);
    const double lowPower = lowField > 0.0 ? lowField * lowField : 0.0;
    if (2.0 * l.m * lowPower > m_p.mu2 * l.c * (1.0 + l.c) * s.power[1] * (1.0 + 0x1p-40)) {
        take(l, r, Outcome::Negative);
        return;
    }
    if (depth >= kDeepestSplit || h < kNarrowestCell / m_p.shape.w || m_nodes >= kMostNodes) {
        take(l, r, l.z > 0.0 ? Outcome::Maximum : Outcome::Negative);
        return;
    }
    // Halfway to 90° in the cosine.
    const double c = 0.5 * l.c;
    const double m = m_p.shape.mu * std::sqrt((1.0 - c) * (1.0 + c));
    Node middle = node(std::max(m, l.m + 0.5 * h), c);
    cell(l, middle, depth + 1);
    cell(middle, r, depth + 1);
}

void Search::cell(Node& l, Node& r, int depth) {
    const bool sidelobeOnly = settled();
    const double h = r.m - l.m;
    if (sidelobeOnly && powerOver(l, r, true, m_best).hi <= m_best) {
        // No higher lobe here.
        m_best = std::max(m_best, r.power);
        return;
    }
    if (r.c == 0.0) {
        endCell(l, r, depth);
        return;
    }
    // Bernstein's global bounds settle cells in the main lobe, where the field is near its
    // largest; elsewhere only the local ones do.
    const bool mainLobe = std::min(l.q[0], r.q[0]) >= 0.0625 * m_p.fieldBound * m_p.fieldBound;
    Verdict verdict = classify(l, r, zBounds(m_p, mainLobe ? m_global : localSups(l, r), l, r));
    if (mainLobe && verdict.outcome == Outcome::Unknown && !verdict.limited) {
        verdict = classify(l, r, zBounds(m_p, localSups(l, r), l, r));
    }
    Outcome outcome = verdict.outcome;
    if (outcome == Outcome::Unknown) {
        if (verdict.limited || depth >= kDeepestSplit || h < kNarrowestCell / m_p.shape.w ||
            m_nodes >= kMostNodes) {
            // As fine as doubles tell: the nodes' signs decide.
            const bool fromAxis = l.m == 0.0;
            const int left = fromAxis ? (l.dz > 0.0 ? 1 : -1) : (l.z > 0.0 ? 1 : -1);
            const int right = r.z > 0.0 ? 1 : -1;
            outcome = left == right
                          ? (left > 0 ? Outcome::Positive : Outcome::Negative)
                          : (fromAxis ? (right > 0 ? Outcome::Positive : Outcome::Negative)
                                      : (left < right ? Outcome::Minimum : Outcome::Maximum));
        } else {
            const double m = l.m + verdict.split * h;
            Node middle = nodeNear(m, l.m, r.m);
            cell(l, middle, depth + 1);
            cell(middle, r, depth + 1);
            return;
        }
    }
    take(l, r, outcome);
}

// A settled cell: the figures it holds.
void Search::take(Node& l, Node& r, Outcome outcome) {
    crossing(l, r, outcome);
    if (!m_wantSidelobe) {
        return;
    }
    if (!m_firstMinimum) {
        if (outcome == Outcome::Minimum) {
            m_firstMinimum = true;
            m_best = std::max(m_best, r.power);
        }
        return;
    }
    if (outcome == Outcome::Maximum && powerOver(l, r, true, m_best).hi > m_best) {
        const Polished top = polishExtremum(l, r);
        m_best = std::max(m_best, top.power);
    }
    m_best = std::max(m_best, r.power);
}

// The first crossing of each level still wanted, in a settled cell where P > level at the
// left node.
void Search::crossing(Node& l, Node& r, Outcome outcome) {
    for (int i = 0; i < m_levelCount; ++i) {
        if (m_levelDone[i]) {
            continue;
        }
        const double level = m_level[i];
        double hi = -1.0;
        switch (outcome) {
        case Outcome::Negative:
        case Outcome::Maximum:
            // P falls to r (after its one top): one crossing at most.
            if (r.power <= level) {
                hi = r.m;
            }
            break;
        case Outcome::Minimum: {
            if (r.power <= level) {
                hi = r.m;
                break;
            }
            if (powerOver(l, r, false, level).lo > level) {
                break;
            }
            // The dip's bottom decides.
            const Polished dip = polishExtremum(l, r);
            if (dip.power <= level) {
                hi = dip.m;
            }
            break;
        }
        default:
            break;
        }
        if (hi >= 0.0) {
            m_width[i] = 2.0 * solveCrossing(l, r, l.m, hi, level);
            m_levelDone[i] = true;
        }
    }
}

// The root of a function of m in [a, b], which has the sign aSign at a and the other at b and
// no other root there, from start. Each step places a node at the current point's angle and
// solves onModel, the function on that node's Taylor model, within the model's reach, where it
// is exact to the last bits once the root is close enough (exactWithin); the function's sign at
// the node narrows the bracket, and where the model's root lies beyond its reach the next node
// goes to the bracket's middle. The polish thus ends in a step or two from a start within a
// hundredth of a lobe, and by halving the bracket from any other.
template <typename OnModel>
Polished Search::polish(double a, double b, int aSign, double start, const OnModel& onModel) {
    const double reach = kModelReach / m_p.shape.w;
    double m = std::clamp(start, a, b);
    Polished out;
    for (int step = 0; step < kPolishSteps; ++step) {
        const Node n = evaluateAtAngle(m_p, roughAsinDegrees(std::min(1.0, m / m_p.shape.mu)));
        const TaylorModel model = taylorModel(m_p, n);
        const auto g = [&](double t, double& slope) {
            return onModel(n, model, t, slope);
        };
        double slope = 0.0;
        const double atNode = g(0.0, slope);
        if (n.m > a && n.m < b) {
            if ((atNode > 0.0) == (aSign > 0)) {
                a = n.m;
            } else {
                b = n.m;
            }
        }
        const double lo = std::max(a - n.m, -reach);
        const double hi = std::min(b - n.m, reach);
        const double t = lo < hi ? solveBracketed(g, lo, hi, aSign, 0.0) : 0.0;
        out.m = n.m + t;
        out.theta = angleNear(m_p, n, t);
        out.power = obliquity(cosineNear(m_p, n, t)) * localAt(model, t).q / m_p.axis;
        if (exactWithin(m_p, n, model, t)) {
            break;
        }
        const bool inReach = std::fabs(t) < 0.99 * reach;
        m = inReach ? n.m + t : 0.5 * (a + b);
    }
    return out;
}

// Where P = level on [lo, hi], which holds P's one crossing; l and r are the cell's nodes.
double Search::solveCrossing(const Node& l, const Node& r, double lo, double hi, double level) {
    const double h = r.m - l.m;
    // A start from the quintic through the nodes' Q, Q' and Q'', the obliquity as it is.
    const Quintic quintic(l.q[0], h * l.q[1], h * h * l.q[2], r.q[0], h * r.q[1], h * h * r.q[2]);
    // P - level times Q(0), which has its root and Newton's steps.
    const double levelPower = level * m_p.axis;
    const auto quinticPower = [&](double m, double& slope) {
        const double t = (m - l.m) / h;
        const double q = quintic.at(t);
        const double dq = quintic.slope(t) / h;
        const double c = cosineOf(m);
        const double omega = obliquity(c);
        const double dOmega = c > 0.0 ? -0.5 * (1.0 + c) * m / (m_p.mu2 * c) : -kInfinity;
        slope = dOmega * q + omega * dq;
        return omega * q - levelPower;
    };
    // The start: regula falsi between the ends, then Newton's steps on the quintic, which need
    // be no closer than the quintic itself is.
    double slope = 0.0;
    const double atLo = quinticPower(lo, slope);
    const double atHi = quinticPower(hi, slope);
    const double falsi =
        atLo > 0.0 && atHi < 0.0 ? lo + atLo / (atLo - atHi) * (hi - lo) : 0.5 * (lo + hi);
    const double start = solveBracketed(quinticPower, lo, hi, 1, falsi, kStartTolerance);
    // The same times c where c > 0, which spares Newton's steps their divisions:
    // c·dω/dm = -(1 + c)·m/(2μ²).
    const double inverseMu2 = 1.0 / m_p.mu2;
    const auto power = [&](const Node& n, const TaylorModel& model, double t, double& slope) {
        const Local local = localAt(model, t);
        const double c = cosineNear(m_p, n, t);
        const double omega = obliquity(c);
        const double value = omega * local.q - levelPower;
        if (c > 0.0) {
            const double cdOmega = -0.5 * (1.0 + c) * (n.m + t) * inverseMu2;
            slope = cdOmega * local.q + c * omega * local.dq;
            return c * value;
        }
        slope = omega * local.dq;
        return value;
    };
    return polish(lo, hi, 1, start, power).theta;
}

// The one root of Z in a cell, and P there.
Polished Search::polishExtremum(const Node& l, const Node& r) {
    const double h = r.m - l.m;
    const Quintic quintic(l.z, h * l.dz, h * h * l.ddz, r.z, h * r.dz, h * h * r.ddz);
    const auto quinticZ = [&](double m, double& slope) {
        const double t = (m - l.m) / h;
        slope = quintic.slope(t) / h;
        return quintic.at(t);
    };
    const int leftSign = l.z > 0.0 ? 1 : -1;
    const double falsi = l.z != r.z ? l.m + l.z / (l.z - r.z) * h : 0.5 * (l.m + r.m);
    const double start = l.m == 0.0
                             ? 0.5 * (l.m + r.m)
                             : solveBracketed(quinticZ, l.m, r.m, leftSign, falsi, kStartTolerance);
    const double mu2 = m_p.mu2;
    // Z times c where c > 0, whose slope needs no division: μ²·c·dc/dm = -m.
    const auto z = [&](const Node& n, const TaylorModel& model, double t, double& slope) {
        const Local local = localAt(model, t);
        const double c = cosineNear(m_p, n, t);
        const double mt = n.m + t;
        const double value = mu2 * c * (1.0 + c) * local.dq - 2.0 * mt * local.q;
        if (c > 0.0) {
            slope = -mt * (1.0 + 2.0 * c) * local.dq +
                    c * (mu2 * c * (1.0 + c) * local.ddq - 2.0 * local.q - 2.0 * mt * local.dq);
            return c * value;
        }
        slope = -kInfinity;
        return value;
    };
    return polish(l.m, r.m, leftSign, start, z);
}

} // namespace

PlaneFigures searchPlane(const PlaneShape& plane) {
    const double levels[2] = {kHalfPower, kTenthPower};
    Search search(plane, 2, levels, true);
    search.run();
    return {search.width(0), search.width(1), search.sidelobe()};
}

std::vector<PlaneField> planeFieldsOnGrid(const PlaneShape& plane, int count, double& step) {
    GridField grid(plane);
    step = grid.step();
    std::vector<PlaneField> fields;
    for (int i = 0; i < count; ++i) {
        fields.push_back(grid.at(i));
    }
    return fields;
}

std::optional<double> planeWidth(const PlaneShape& plane, double level) {
    Search search(plane, 1, &level, false);
    search.run();
    return search.width(0);
}

} // namespace varnoke::horn

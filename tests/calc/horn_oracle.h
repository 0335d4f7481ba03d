#pragma once

// The horn formulas evaluated afresh, one rounded operation per statement, written apart from
// calc/dimensioning.cpp so that a regrouped or reordered step there shows up as a difference in
// the last bits. Shared by the oracle test and the design_horn fuzzer. Whatever includes it must
// be compiled with -ffp-contract=off, as the core is.

#include "calc/dimensioning.h"
#include "tests/calc/command_contract.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace varnoke::oracle {

// The results the step sequence reaches, in the order A, B, RH, RE, L, ratioRHRE, correctedL,
// and where the first undefined operation stood.
struct ExpectedDesign {
    double wavelength = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> results;
    StopReason reason = StopReason::None;
};

class Steps {
public:
    bool ok = true;

    double divide(double x, double y) { return ok && y != 0.0 ? keep(x / y) : stop(); }
    double multiply(double x, double y) { return ok ? keep(x * y) : stop(); }
    double subtract(double x, double y) { return ok ? keep(x - y) : stop(); }
    double root(double x) { return ok && !(x < 0.0) ? keep(std::sqrt(x)) : stop(); }

private:
    double keep(double v) { return std::isfinite(v) ? v : stop(); }
    double stop() {
        ok = false;
        return std::numeric_limits<double>::quiet_NaN();
    }
};

inline ExpectedDesign expectedDesign(const HornInputs& in) {
    ExpectedDesign e;
    Steps s;
    const double wavelength = s.divide(300.0, in.freq);
    if (!s.ok) {
        e.reason = in.freq == 0.0 ? StopReason::ZeroFrequency : StopReason::OutOfRange;
        return e;
    }
    e.wavelength = wavelength;
    const double t = s.multiply(0.45, wavelength);
    const double root = s.root(in.gain);
    const double A = s.multiply(t, root);
    if (!s.ok) {
        e.reason = in.gain < 0.0 ? StopReason::NegativeGain : StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(A);
    double u = s.multiply(wavelength, wavelength);
    u = s.multiply(u, in.gain);
    u = s.divide(u, 0.51);
    u = s.divide(u, 4.0);
    u = s.divide(u, 3.1415926);
    const double B = s.divide(u, A);
    if (!s.ok) {
        e.reason = in.gain == 0.0 ? StopReason::ZeroGain : StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(B);
    double rh = s.multiply(A, A);
    rh = s.divide(rh, 3.0);
    rh = s.divide(rh, wavelength);
    if (!s.ok) {
        e.reason = StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(rh);
    double re = s.multiply(B, B);
    re = s.divide(re, 2.0);
    re = s.divide(re, wavelength);
    if (!s.ok) {
        e.reason = StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(re);
    double l = s.subtract(A, in.a);
    l = s.multiply(l, rh);
    l = s.divide(l, A);
    if (!s.ok) {
        e.reason = StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(l);
    double ratio = s.subtract(B, in.b);
    ratio = s.multiply(ratio, A);
    ratio = s.divide(ratio, B);
    if (!s.ok) {
        e.reason = StopReason::OutOfRange;
        return e;
    }
    const double excess = s.subtract(A, in.a);
    ratio = s.divide(ratio, excess);
    if (!s.ok) {
        e.reason = excess == 0.0 ? StopReason::ApertureEqualsWaveguide : StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(ratio);
    double corrected = s.multiply(l, re);
    corrected = s.multiply(corrected, ratio);
    corrected = s.divide(corrected, rh);
    if (!s.ok) {
        e.reason = StopReason::OutOfRange;
        return e;
    }
    e.results.push_back(corrected);
    return e;
}

// The four inputs a fuzz input stands for: its first 32 bytes as four doubles in the machine's
// byte order, missing bytes zero.
inline HornInputs hornInputsFromBytes(const std::uint8_t* data, std::size_t size) {
    double values[4] = {};
    if (size != 0) {
        std::memcpy(values, data, std::min(size, sizeof values));
    }
    return {values[0], values[1], values[2], values[3]};
}

// A double with enough digits to tell any two apart.
inline std::string exactText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline std::string describe(const HornInputs& in) {
    return "a=" + exactText(in.a) + " b=" + exactText(in.b) + " freq=" + exactText(in.freq) +
           " gain=" + exactText(in.gain);
}

inline bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Everything in which designHorn's answer differs from the step sequence: the count of results,
// the stop reason, the wavelength and every result reached, bit for bit; nothing when it agrees.
// Also holds whatever breaks the promises every HornDesign keeps (unset results stay NaN).
inline std::vector<std::string> mismatches(const HornInputs& in, const HornDesign& design) {
    contract::Checker check;
    contract::checkDesign(design, check);
    std::vector<std::string>& problems = check.problems;
    const ExpectedDesign expected = expectedDesign(in);
    const auto reached = static_cast<int>(expected.results.size());
    // The texts are built only for a difference: this runs over large samples.
    if (design.resultsDone != reached) {
        problems.push_back(std::to_string(design.resultsDone) + " results, the steps reach " +
                           std::to_string(reached));
    }
    if (design.stopReason != expected.reason) {
        problems.push_back("another stop reason than the steps give");
    }
    // Both stay the same quiet NaN where the first step fails.
    if (!sameBits(design.wavelength, expected.wavelength)) {
        problems.push_back("wavelength " + exactText(design.wavelength) + ", the steps give " +
                           exactText(expected.wavelength));
    }
    const auto compared = static_cast<std::size_t>(std::min(design.resultsDone, reached));
    for (std::size_t i = 0; i < compared; ++i) {
        const double value = design.*contract::kResults[i].value;
        if (!sameBits(value, expected.results[i])) {
            problems.push_back("result " + std::to_string(i) + " is " + exactText(value) +
                               ", the steps give " + exactText(expected.results[i]));
        }
    }
    return problems;
}

} // namespace varnoke::oracle

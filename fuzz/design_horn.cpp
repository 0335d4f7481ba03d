// designHorn for any four doubles, NaN and infinities included: it stops exactly at the first
// step that divides by zero, is invalid or leaves the double range, and every result before
// the stop is the one the step sequence gives, bit for bit.
#include "calc/dimensioning.h"
#include "fuzz_check.h"
#include "tests/calc/command_contract.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using varnoke::HornDesign;
using varnoke::HornInputs;
using varnoke::StopReason;

// The step sequence evaluated afresh, one rounded operation per statement; it answers the
// results reached and where the first undefined operation stood.
struct Expected {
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

Expected expectedDesign(const HornInputs& in) {
    Expected e;
    Steps s;
    const double wavelength = s.divide(300.0, in.freq);
    if (!s.ok) {
        e.reason = in.freq == 0.0 ? StopReason::ZeroFrequency : StopReason::OutOfRange;
        return e;
    }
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

std::string describe(const HornInputs& in) {
    using varnoke::fuzz::shown;
    return "a=" + shown(in.a) + " b=" + shown(in.b) + " freq=" + shown(in.freq) +
           " gain=" + shown(in.gain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double values[4] = {};
    std::memcpy(values, data, std::min(size, sizeof values));
    const HornInputs in{values[0], values[1], values[2], values[3]};
    const std::string inputs = describe(in);

    const HornDesign design = varnoke::designHorn(in);
    varnoke::contract::Checker checker;
    varnoke::contract::checkDesign(design, checker);
    for (const std::string& problem : checker.problems) {
        FUZZ_CHECK(false, inputs + ": " + problem);
    }

    const Expected expected = expectedDesign(in);
    FUZZ_CHECK(design.resultsDone == static_cast<int>(expected.results.size()),
               inputs + ": " + std::to_string(design.resultsDone) + " results, expected " +
                   std::to_string(expected.results.size()));
    FUZZ_CHECK(design.stopReason == expected.reason, inputs + ": wrong stop reason");
    for (std::size_t i = 0; i < expected.results.size(); ++i) {
        const double value = design.*varnoke::contract::kResults[i].value;
        FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) ==
                       std::bit_cast<std::uint64_t>(expected.results[i]),
                   inputs + ": result " + std::to_string(i) + " is " + varnoke::fuzz::shown(value) +
                       ", the steps give " + varnoke::fuzz::shown(expected.results[i]));
    }
    return 0;
}

#include "horn/number_text.h"

#include "calc/natural.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace varnoke::horn {
namespace {

// A finite double's exact decimal expansion: 0.digits × 10^pointAt, digits without leading
// zeros ("0" for zero).
struct ExactDigits {
    bool negative = false;
    std::string digits = "0";
    long pointAt = 1;
};

ExactDigits exactDigits(double value) {
    ExactDigits exact;
    exact.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        return exact;
    }
    // magnitude = mantissa·2^binary, the mantissa an integer below 2^53 (subnormals too).
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int binary = exponent - 53;
    while ((mantissa & 1U) == 0 && binary < 0) {
        mantissa >>= 1;
        ++binary;
    }
    exact::Natural n = exact::fromU64(mantissa);
    long decimals = 0;
    if (binary >= 0) {
        n = exact::shiftLeft(n, static_cast<std::size_t>(binary));
    } else {
        // m·2^-k = m·5^k·10^-k, 5^13 at a time (the largest power of 5 in 32 bits).
        for (int k = -binary; k > 0; k -= 13) {
            std::uint32_t power = 1;
            for (int i = 0; i < std::min(k, 13); ++i) {
                power *= 5;
            }
            n = exact::multiplySmall(n, power);
        }
        decimals = -binary;
    }
    exact.digits = exact::toDigits(n);
    exact.pointAt = static_cast<long>(exact.digits.size()) - decimals;
    return exact;
}

// The first keep digits, rounded on the rest to nearest, ties to even; one digit more where
// the rounding carries out of them ("999" to 2 digits is "100"), "" for keep below 0 (the value
// is under a tenth of the last place kept).
std::string rounded(const std::string& digits, long keep) {
    if (keep < 0) {
        return "";
    }
    const auto kept = static_cast<std::size_t>(keep);
    if (kept >= digits.size()) {
        return digits + std::string(kept - digits.size(), '0');
    }
    std::string out = digits.substr(0, kept);
    const char dropped = digits[kept];
    const bool beyondHalf = std::any_of(digits.begin() + static_cast<std::ptrdiff_t>(kept) + 1,
                                        digits.end(), [](char c) { return c != '0'; });
    const bool lastIsOdd = kept > 0 && (out.back() - '0') % 2 == 1;
    if (dropped > '5' || (dropped == '5' && (beyondHalf || lastIsOdd))) {
        std::size_t i = out.size();
        while (i > 0 && out[i - 1] == '9') {
            out[--i] = '0';
        }
        if (i == 0) {
            out.insert(out.begin(), '1');
        } else {
            ++out[i - 1];
        }
    }
    return out;
}

// "nan", "inf" and their signs as printf writes them; nothing for a finite value.
bool writeNonFinite(double value, std::string& out) {
    if (std::isfinite(value)) {
        return false;
    }
    out = std::signbit(value) ? "-" : "";
    out += std::isnan(value) ? "nan" : "inf";
    return true;
}

void dropTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos) {
        return;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
}

} // namespace

std::string fixedText(double value, int decimals) {
    std::string out;
    if (writeNonFinite(value, out)) {
        return out;
    }
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    const ExactDigits exact = exactDigits(value);
    // The value times 10^places, rounded to an integer.
    std::string units = rounded(exact.digits, exact.pointAt + static_cast<long>(places));
    if (units.size() <= places) {
        units.insert(0, places + 1 - units.size(), '0');
    }
    out = exact.negative ? "-" : "";
    out.append(units, 0, units.size() - places);
    if (places > 0) {
        out.push_back('.');
        out.append(units, units.size() - places, places);
    }
    return out;
}

std::string generalText(double value, int significant) {
    std::string out;
    if (writeNonFinite(value, out)) {
        return out;
    }
    const long precision = std::max(significant, 1);
    const ExactDigits exact = exactDigits(value);
    if (exact.digits == "0") {
        return exact.negative ? "-0" : "0";
    }
    const std::string digits = rounded(exact.digits, precision);
    const long power = exact.pointAt - 1 + (static_cast<long>(digits.size()) > precision ? 1 : 0);
    if (power < precision && power >= -4) {
        out = fixedText(value, static_cast<int>(precision - 1 - power));
        dropTrailingZeros(out);
        return out;
    }
    out = exact.negative ? "-" : "";
    out.push_back(digits[0]);
    out.push_back('.');
    out.append(digits, 1, static_cast<std::size_t>(precision - 1));
    dropTrailingZeros(out);
    out.push_back('e');
    out.push_back(power < 0 ? '-' : '+');
    const std::string exponent =
        integerText(static_cast<std::uint64_t>(power < 0 ? -power : power));
    if (exponent.size() < 2) {
        out.push_back('0');
    }
    out += exponent;
    return out;
}

std::string integerText(std::uint64_t value) {
    char buffer[24];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

} // namespace varnoke::horn

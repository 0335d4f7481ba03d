#include "calc/decibels.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using varnoke::gainFromDecibels;
using varnoke::detail::gainFromDecibelsExactly;
using varnoke::detail::gainFromDecibelsQuickly;

// RAII for one MPFR number.
class Big {
public:
    explicit Big(mpfr_prec_t bits) { mpfr_init2(m_value, bits); }
    ~Big() { mpfr_clear(m_value); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

// 10^(D/10) evaluated with MPFR at rising precision until rounding it to a double is certain.
// Only for gains in the normal range, where rounding to 53 bits is rounding to a double.
double referenceGain(const std::string& decimal) {
    for (mpfr_prec_t bits = 256;; bits *= 2) {
        Big level(bits);
        Big gain(bits);
        int inexact = mpfr_strtofr(level.get(), decimal.c_str(), nullptr, 10, MPFR_RNDN);
        inexact |= mpfr_div_ui(level.get(), level.get(), 10, MPFR_RNDN);
        inexact |= mpfr_exp10(gain.get(), level.get(), MPFR_RNDN);
        // An exact power of ten may lie halfway itself (10^23 does): it rounds to even.
        // Otherwise a few bits are lost to rounding D/10 and to the exponential's argument.
        if (!inexact || mpfr_can_round(gain.get(), bits - 16, MPFR_RNDN, MPFR_RNDN, 53)) {
            return mpfr_get_d(gain.get(), MPFR_RNDN);
        }
    }
}

std::string bits(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

void expectReference(const std::string& decimal, std::optional<double> gain) {
    ASSERT_TRUE(gain.has_value()) << decimal;
    const double expected = referenceGain(decimal);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*gain), std::bit_cast<std::uint64_t>(expected))
        << decimal << ": " << bits(*gain) << " instead of " << bits(expected);
}

TEST(GainFromDecibels, TakesOnlyPlainAsciiDecimals) {
    for (const char* text : {"", "+", "-", ".5", "5.", "1e", "1e+", "e5", " 20", "20 ", "２０",
                             "1,5", "0x10", "inf", "nan", "1.5.2", "1e5.0", "--1", "1_000"}) {
        EXPECT_FALSE(gainFromDecibels(text).has_value()) << '"' << text << '"';
    }
}

TEST(GainFromDecibels, ExactPowersAndLimits) {
    struct Case {
        const char* decimal;
        double gain;
    };
    const Case cases[] = {
        {"0", 1.0},
        {"-0.000", 1.0},
        {"10", 10.0},
        {"+20", 100.0},
        {"2.0e1", 100.0},
        {"30.00", 1000.0},
        {"-10", 0.1},
        {"-30", 0.001},
        {"220", 1e22},
        {"230", 1e23}, // not an exact double: the nearest one
        {"-3230", 1e-323},
        {"3080", 1e308},
        {"3090", INFINITY},
        {"1e9999999999999999999999", INFINITY},
        {"-1e9999999999999999999999", 0.0},
        {"-3300", 0.0},
        {"1e-25", 1.0},
        {"-1e-25", 1.0},
        {"000020.5000", 112.20184543019634},
    };
    for (const Case& c : cases) {
        const std::optional<double> gain = gainFromDecibels(c.decimal);
        ASSERT_TRUE(gain.has_value()) << c.decimal;
        EXPECT_EQ(*gain, c.gain) << c.decimal;
    }
}

// Tenths that pow(10, D / 10) misses because D / 10 is itself rounded, and levels that
// neither path can settle without all their digits.
TEST(GainFromDecibels, TypicalLevelsAreNearest) {
    for (int tenths = -500; tenths <= 500; ++tenths) {
        const std::string decimal =
            std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
        const std::string signedDecimal = (tenths < 0 && tenths > -10 ? "-" : "") + decimal;
        expectReference(signedDecimal, gainFromDecibels(signedDecimal));
        expectReference(signedDecimal, gainFromDecibelsExactly(signedDecimal));
    }
}

// Random levels in every written form over the range of finite normal gains.
std::string randomDecimal(std::mt19937_64& random) {
    std::uniform_int_distribution<int> form(0, 3);
    std::uniform_real_distribution<double> level(-3000.0, 3080.0);
    char text[80];
    switch (form(random)) {
    case 0: // tenths to millionths, as people type levels
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 7), level(random));
        break;
    case 1: // all seventeen digits of a double
        std::snprintf(text, sizeof text, "%.17g", level(random));
        break;
    case 2: // small levels with exponents
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 20),
                      level(random) * std::pow(10.0, -static_cast<double>(random() % 20)));
        break;
    default: // more digits than a double-double holds
        std::snprintf(text, sizeof text, "%.40f", level(random) / 7.0);
        break;
    }
    return text;
}

TEST(GainFromDecibels, MillionSeededLevelsMatchMpfr) {
    std::mt19937_64 random(20261222);
    int undecided = 0;
    constexpr int kLevels = 1'000'000;
    for (int i = 0; i < kLevels; ++i) {
        const std::string decimal = randomDecimal(random);
        const double expected = referenceGain(decimal);
        const std::optional<double> quick = gainFromDecibelsQuickly(decimal);
        if (!quick) {
            ++undecided;
        } else if (*quick != expected) {
            ADD_FAILURE() << decimal << ": quick " << bits(*quick) << " instead of "
                          << bits(expected);
        }
        const std::optional<double> gain = gainFromDecibels(decimal);
        ASSERT_TRUE(gain.has_value()) << decimal;
        ASSERT_EQ(*gain, expected) << decimal << ": " << bits(*gain);
        if (i % 64 == 0) {
            const std::optional<double> exact = gainFromDecibelsExactly(decimal);
            ASSERT_TRUE(exact.has_value()) << decimal;
            ASSERT_EQ(*exact, expected) << decimal << ": exact " << bits(*exact);
        }
    }
    // The slow path is for the rare level near a halfway point, not for everyday ones.
    EXPECT_LT(undecided, kLevels / 10'000);
}

// 10 log10(m) for a halfway point m between two doubles, written with ever more digits: the gains
// of these levels come ever closer to m, down to 2^-150 of an ulp, across the point where the
// quick path has to give up.
TEST(GainFromDecibels, LevelsNearHalfwayPoints) {
    std::mt19937_64 random(7);
    int settledExactly = 0;
    for (int i = 0; i < 300; ++i) {
        Big halfway(64);
        // An odd 54-bit significand: a point halfway between two doubles.
        const auto significand = static_cast<long>((std::uint64_t{1} << 53) | (random() >> 11) | 1);
        mpfr_set_si_2exp(halfway.get(), significand,
                         -53 + static_cast<long>(random() % 2000) - 1000, MPFR_RNDN);
        Big level(800);
        mpfr_log10(level.get(), halfway.get(), MPFR_RNDN);
        mpfr_mul_ui(level.get(), level.get(), 10, MPFR_RNDN);
        for (int digits = 16; digits <= 60; digits += 4) {
            char text[128];
            mpfr_snprintf(text, sizeof text, "%.*Re", digits - 1, level.get());
            const std::string decimal = text;
            const double expected = referenceGain(decimal);
            const std::optional<double> quick = gainFromDecibelsQuickly(decimal);
            if (quick) {
                EXPECT_EQ(*quick, expected) << decimal << ": quick " << bits(*quick);
            } else {
                ++settledExactly;
            }
            EXPECT_EQ(gainFromDecibels(decimal), expected) << decimal;
            EXPECT_EQ(gainFromDecibelsExactly(decimal), expected) << decimal;
        }
    }
    // These levels are the exact path's reason to exist: many of them must have reached it.
    EXPECT_GT(settledExactly, 300);
}

// Below 2^-1022 the gain rounds to fewer than 53 bits.
TEST(GainFromDecibels, SubnormalGains) {
    for (const char* decimal :
         {"-3100", "-3150.5", "-3200.123", "-3230.7", "-3237.5", "-3240", "-3243", "-3250"}) {
        Big level(2000);
        Big gain(2000);
        mpfr_set_str(level.get(), decimal, 10, MPFR_RNDN);
        mpfr_div_ui(level.get(), level.get(), 10, MPFR_RNDN);
        mpfr_exp10(gain.get(), level.get(), MPFR_RNDN);
        const double expected = mpfr_get_d(gain.get(), MPFR_RNDN);
        EXPECT_EQ(gainFromDecibels(decimal), expected) << decimal;
    }
}

} // namespace

// The standard waveguides against the relations their names encode, and the lookup by name.

#include "horn/waveguides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

namespace varnoke::horn {
namespace {

constexpr double kLightMmGHz = 299.792458; // c in mm·GHz

int numberAfter(std::string_view name, std::string_view prefix) {
    EXPECT_TRUE(name.starts_with(prefix)) << name;
    int number = 0;
    std::from_chars(name.data() + prefix.size(), name.data() + name.size(), number);
    return number;
}

TEST(Waveguides, TheTableRunsFromWr2300ToWr3WithEveryNameOnce) {
    const auto table = waveguides();
    ASSERT_GE(table.size(), 30u);
    EXPECT_EQ(table.front().eia, "WR-2300");
    EXPECT_EQ(table.back().eia, "WR-3");
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Waveguide& guide = table[i];
        for (std::string_view name : {guide.eia, guide.iec, guide.bj}) {
            EXPECT_TRUE(names.insert(name).second) << name;
        }
        if (i > 0) {
            EXPECT_LT(guide.a, table[i - 1].a) << guide.eia;
        }
        EXPECT_LT(guide.b, guide.a) << guide.eia;
    }
}

// The EIA number is a in hundredths of an inch (WR-90: 0.900 in = 22.86 mm), to the nearest
// whole number where a has more digits (WR-62: 0.622 in); R and BJ share one number.
TEST(Waveguides, NamesEncodeTheBroadSideAndShareTheirNumbers) {
    for (const Waveguide& guide : waveguides()) {
        SCOPED_TRACE(guide.eia);
        const double hundredths = guide.a / 0.254;
        EXPECT_LE(std::abs(hundredths - numberAfter(guide.eia, "WR-")), 0.5 + 1e-9);
        EXPECT_EQ(numberAfter(guide.iec, "R"), numberAfter(guide.bj, "BJ"));
    }
    const Waveguide* x = waveguideNamed("WR-90");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->a, 22.86);
    EXPECT_EQ(x->b, 10.16);
    EXPECT_EQ(x->iec, "R100");
    EXPECT_EQ(x->bj, "BJ100");
}

// The recommended band lies above the TE10 cut-off c/(2a) and below the next mode, TE20 at c/a
// or TE01 at c/(2b), whichever comes first.
TEST(Waveguides, EveryBandIsTe10Alone) {
    for (const Waveguide& guide : waveguides()) {
        SCOPED_TRACE(guide.eia);
        const double cutOff = kLightMmGHz / (2 * guide.a);
        const double nextMode = std::min(kLightMmGHz / guide.a, kLightMmGHz / (2 * guide.b));
        EXPECT_GT(guide.lowGHz, cutOff);
        EXPECT_LT(guide.lowGHz, guide.highGHz);
        EXPECT_LT(guide.highGHz, nextMode);
    }
}

TEST(Waveguides, AnyOfTheThreeNamesInAnySpellingFindsTheGuide) {
    const Waveguide* wr28 = waveguideNamed("WR-28");
    ASSERT_NE(wr28, nullptr);
    // As typed by a Chinese input method too: full-width letters, digits and hyphen, and the
    // ideographic space.
    for (const char* name : {"WR-28", "wr28", "WR 28", "R320", "r-320", "BJ320", "bj 320",
                             "ＢＪ３２０", "ｗｒ－２８", "ＷＲ　２８", "BJ３２０", "ｒ320"}) {
        EXPECT_EQ(waveguideNamed(name), wr28) << name;
    }
    EXPECT_EQ(waveguideNamed("ＢＪ１００"), waveguideNamed("WR-90"));
    for (const char* name :
         {"", "WR", "WR-29", "R", "BJ-0", "WR-28x", "28", "WG22", "ＷＲ－２９", "\xEF\xBC\x80",
          "WR\xEF\xBD\x9F"
          "28"}) {
        EXPECT_EQ(waveguideNamed(name), nullptr) << name;
    }
}

TEST(Waveguides, AnUnknownNameGetsTheNearestKnownOnes) {
    const struct {
        const char* name;
        const char* nearest;
    } cases[] = {
        {"WR-91", "the nearest known: WR-90 and WR-112"},
        {"BJ110", "the nearest known: BJ100 and BJ120"},
        {"r3000", "the nearest known: R2600"},
        {"WR-1", "the nearest known: WR-3"},
        {"WR9O", "the nearest known: WR-90"},
        {"ＢＪ１１０", "the nearest known: BJ100 and BJ120"},
    };
    for (const auto& c : cases) {
        const std::string text = unknownWaveguideText(c.name);
        EXPECT_TRUE(text.starts_with("no waveguide is named '" + std::string(c.name) + "'"))
            << text;
        EXPECT_NE(text.find(c.nearest), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace varnoke::horn

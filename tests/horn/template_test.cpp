// The paper template: its labels in Chinese and English, the glue tabs, and the 1:1 scale that
// the check bar stands for.

#include "horn/export_svg.h"
#include "horn/horn_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace varnoke::horn {
namespace {

HornGeometry hornFor(const HornInputs& inputs, FlareLength length = FlareLength::Design) {
    const GeometryResult result = hornGeometry(inputs, designHorn(inputs), length, 1.0);
    EXPECT_TRUE(result.geometry) << result.refusalText;
    return result.geometry.value_or(HornGeometry{});
}

std::string svgOf(const HornGeometry& horn, const TemplateOptions& options) {
    std::ostringstream stream;
    writeSvg(horn, options, stream);
    return stream.str();
}

// The file with the contents of its <text> elements left out.
std::string withoutTexts(const std::string& svg) {
    return std::regex_replace(svg, std::regex("(<text[^>]*>)[^<]*(</text>)"), "$1$2");
}

std::vector<std::string> texts(const std::string& svg) {
    std::vector<std::string> found;
    const std::regex text("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it) {
        found.push_back((*it)[1]);
    }
    return found;
}

std::multiset<std::string> numbersIn(const std::string& text) {
    std::multiset<std::string> numbers;
    const std::regex number("[0-9]+(\\.[0-9]+)?");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        numbers.insert(it->str());
    }
    return numbers;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

const HornInputs kWorkedExample{22.86, 10.16, 10, 100};
// Large enough at 3 GHz that every wall is split over several A4 pages.
const HornInputs kSplitOverPages{72.136, 34.036, 3, 300};

TEST(HornTemplate, ChineseAndEnglishDifferOnlyInTheirTexts) {
    for (const HornInputs& inputs : {kWorkedExample, kSplitOverPages}) {
        for (const double tabs : {0.0, 6.0}) {
            SCOPED_TRACE(inputs.freq);
            const HornGeometry horn = hornFor(inputs);
            const std::string english = svgOf(horn, {.language = Language::English, .tabs = tabs});
            const std::string chinese = svgOf(horn, {.language = Language::Chinese, .tabs = tabs});
            EXPECT_EQ(withoutTexts(english), withoutTexts(chinese));
            const std::vector<std::string> en = texts(english);
            const std::vector<std::string> zh = texts(chinese);
            ASSERT_EQ(en.size(), zh.size());
            for (std::size_t i = 0; i < en.size(); ++i) {
                EXPECT_NE(en[i], zh[i]);
                // The same numbers in both, in the order each language puts them.
                EXPECT_EQ(numbersIn(en[i]), numbersIn(zh[i])) << en[i] << " / " << zh[i];
            }
            // The header comment keeps its dimensions, in English, in both.
            EXPECT_NE(chinese.find("Aperture: A x B = "), std::string::npos);
        }
    }
    const std::string chinese = svgOf(hornFor(kSplitOverPages), {.language = Language::Chinese});
    for (const char* label :
         {"宽壁 1（a 至 A）", "窄壁 2（b 至 B）", "口面 ", "馈电段 ", "喇叭段展开长 ",
          "校验尺：按 1:1 打印时为 100 mm", "第 1 页，共 ", "，分块第 1 行（共 "}) {
        EXPECT_NE(chinese.find(label), std::string::npos) << label;
    }
}

TEST(HornTemplate, TabsAddAStripAndADashedFoldToEveryWall) {
    const HornGeometry horn = hornFor(kWorkedExample);
    const std::string plain = svgOf(horn, {});
    const std::string tabbed = svgOf(horn, {.tabs = 8.0});
    EXPECT_EQ(count(plain, "class=\"fold\""), 4u);
    EXPECT_EQ(count(tabbed, "<polyline class=\"fold\""), 4u);
    EXPECT_EQ(count(tabbed, "class=\"fold\""), 8u);
    EXPECT_EQ(count(tabbed, "stroke-dasharray=\"3 2\""), 8u);

    // Each outline gains the tab's three outer corners, and the widest reaches 8 mm beyond the
    // feed's edge; the strip's fold runs along the wall's own edge.
    const std::regex outline("class=\"outline\"[^>]*points=\"([^\"]*)\"");
    std::smatch plainOutline;
    std::smatch tabbedOutline;
    ASSERT_TRUE(std::regex_search(plain, plainOutline, outline));
    ASSERT_TRUE(std::regex_search(tabbed, tabbedOutline, outline));
    EXPECT_EQ(count(plainOutline[1], ","), 6u);
    EXPECT_EQ(count(tabbedOutline[1], ","), 8u);
    // a / 2 + 8 = 19.43 on the broad wall, beside the feed.
    EXPECT_NE(tabbedOutline[1].str().find(" 19.43,"), std::string::npos) << tabbedOutline[1];
    EXPECT_TRUE(std::regex_search(tabbed, std::regex("class=\"fold\"[^>]*points=\"67\\.5,0 ")));
    EXPECT_NE(tabbed.find("8 mm tab along its right-hand long edge"), std::string::npos);
    EXPECT_EQ(plain.find(" mm tab "), std::string::npos);
}

// Every page shows its drawing at one unit a millimetre, the check bar is 100 units long, and
// the drawing window's size equals its view box: the bar measures true with or without tabs.
TEST(HornTemplate, CheckBarStaysTrueWithTabs) {
    for (const double tabs : {0.0, 5.0, 30.0}) {
        SCOPED_TRACE(tabs);
        const std::string svg = svgOf(hornFor(kSplitOverPages), {.page = kA3, .tabs = tabs});
        const std::regex viewport(
            "<svg x=\"[^\"]*\" y=\"[^\"]*\" width=\"([^\"]*)\" height=\"([^\"]*)\" "
            "viewBox=\"[^ ]* [^ ]* ([^ ]*) ([^\"]*)\"");
        std::size_t pages = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), viewport);
             it != std::sregex_iterator(); ++it, ++pages) {
            EXPECT_EQ((*it)[1], (*it)[3]);
            EXPECT_EQ((*it)[2], (*it)[4]);
        }
        EXPECT_GT(pages, 4u);
        const std::regex bar("class=\"check-bar\"[^>]*x1=\"([^\"]*)\"[^>]*x2=\"([^\"]*)\"");
        std::size_t bars = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar);
             it != std::sregex_iterator(); ++it, ++bars) {
            EXPECT_EQ(std::stod((*it)[2]) - std::stod((*it)[1]), 100.0);
        }
        EXPECT_EQ(bars, pages);
    }
}

TEST(HornTemplate, WiderTabsMayNeedMorePagesButNeverCutTheDrawing) {
    const HornGeometry horn = hornFor(kWorkedExample);
    const auto pageCount = [&](double tabs) {
        return count(svgOf(horn, {.tabs = tabs}), "class=\"page\"");
    };
    EXPECT_EQ(pageCount(0.0), 4u);
    EXPECT_GE(pageCount(60.0), pageCount(0.0));
    EXPECT_TRUE(isTabWidth(0.0));
    EXPECT_TRUE(isTabWidth(12.5));
    EXPECT_FALSE(isTabWidth(-1.0));
    EXPECT_FALSE(isTabWidth(HUGE_VAL));
    EXPECT_FALSE(isTabWidth(std::nan("")));
}

} // namespace
} // namespace varnoke::horn

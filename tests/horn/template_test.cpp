// The paper template: its labels in Chinese and English, the glue tabs, the 1:1 scale that the
// check bar stands for, and labels that stay clear of each other and of the dimension ticks.

#include "horn/export_svg.h"
#include "horn/horn_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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

// The file with the contents of its <text> elements left out, and its header comment's words
// after the dimensions.
std::string withoutTexts(const std::string& svg) {
    const std::size_t words = svg.find('\n', svg.find("  Wall volume: ")) + 1;
    const std::string drawing = svg.substr(0, words) + svg.substr(svg.find("-->"));
    return std::regex_replace(drawing, std::regex("(<text[^>]*>)[^<]*(</text>)"), "$1$2");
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
            // The header comment keeps its dimensions, in English, in both, and says how to
            // print the pages in the template's language.
            EXPECT_NE(chinese.find("Aperture: A x B = "), std::string::npos);
            EXPECT_NE(chinese.find("  请按 100 %（实际大小）打印，不要缩放到页面"),
                      std::string::npos);
            EXPECT_NE(english.find("  Print at actual size (100 %), without fitting"),
                      std::string::npos);
            EXPECT_EQ(chinese.find("mm 宽的粘接边") != std::string::npos, tabs > 0);
        }
    }
    const std::string chinese = svgOf(hornFor(kSplitOverPages), {.language = Language::Chinese});
    for (const char* label :
         {"长边侧壁 1（a 至 A）", "宽边侧壁 2（b 至 B）", "口径 ", "馈电段 ", "张开段展开长度 ",
          "校验尺：按 100 %（实际大小）打印时为 100 mm", "第 1 页，共 ", "，分块第 1 行（共 ",
          "沿实线剪下，沿虚线向内折</text>"}) {
        EXPECT_NE(chinese.find(label), std::string::npos) << label;
    }
}

// Every page says how to make the horn, the glue only where there are tabs to put it on, and
// how to print it, in the template's language.
TEST(HornTemplate, EveryPageSaysHowToPrintCutFoldAndGlue) {
    struct Case {
        Language language;
        double tabs;
        const char* howTo;
        const char* print;
    };
    for (const Case& c : {
             Case{Language::Chinese, 6.0, ">沿实线剪下，沿虚线向内折，粘接边涂胶</text>",
                  ">校验尺：按 100 %（实际大小）打印时为 100 mm</text>"},
             Case{Language::Chinese, 0.0, ">沿实线剪下，沿虚线向内折</text>",
                  ">校验尺：按 100 %（实际大小）打印时为 100 mm</text>"},
             Case{Language::English, 6.0,
                  ">cut along the solid lines, fold inwards along the dashed lines, glue the "
                  "tabs</text>",
                  ">check bar: 100 mm when printed at 100 % (actual size)</text>"},
             Case{Language::English, 0.0,
                  ">cut along the solid lines, fold inwards along the dashed lines</text>",
                  ">check bar: 100 mm when printed at 100 % (actual size)</text>"},
         }) {
        const std::string svg =
            svgOf(hornFor(kSplitOverPages), {.language = c.language, .tabs = c.tabs});
        const std::size_t pages = count(svg, "class=\"page\"");
        EXPECT_GT(pages, 4u);
        EXPECT_EQ(count(svg, c.howTo), pages) << c.howTo;
        EXPECT_EQ(count(svg, c.print), pages) << c.print;
    }
}

// A text's box on the page, from its anchor, size and characters: the widths a common
// sans-serif face (DejaVu Sans) gives Latin characters, one em for CJK and full-width ones, and
// its ascent and descent.
struct Box {
    double left, top, right, bottom;
};

bool overlap(const Box& p, const Box& q) {
    return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

double ems(const std::string& text) {
    static const std::map<char, double> latin = {
        {' ', 0.318}, {'.', 0.318}, {',', 0.318}, {':', 0.337}, {';', 0.337}, {'(', 0.390},
        {')', 0.390}, {'%', 0.950}, {'a', 0.613}, {'b', 0.635}, {'c', 0.550}, {'d', 0.635},
        {'e', 0.615}, {'f', 0.352}, {'g', 0.635}, {'h', 0.634}, {'i', 0.278}, {'l', 0.278},
        {'m', 0.974}, {'n', 0.634}, {'o', 0.612}, {'p', 0.635}, {'r', 0.411}, {'s', 0.521},
        {'t', 0.392}, {'u', 0.634}, {'w', 0.818}, {'A', 0.684}, {'B', 0.686}};
    double width = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x80) {
            width += 1.0;
            i += lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            continue;
        }
        const auto known = latin.find(text[i]);
        // Digits are 0.636 em; any other letter at most as wide as 'm'.
        width += known != latin.end() ? known->second : std::isdigit(lead) ? 0.636 : 0.974;
        ++i;
    }
    return width;
}

// The boxes of a group's texts and of its thin lines (the dimension lines and their ticks), in
// the group's own coordinates.
struct Drawing {
    std::vector<std::pair<Box, std::string>> texts;
    std::vector<Box> lines;
};

Drawing drawingOf(const std::string& group) {
    Drawing drawing;
    const std::regex text("<text([^>]*)>([^<]*)</text>");
    const std::regex attribute("([a-z-]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), text);
         it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1];
        std::map<std::string, std::string> a;
        for (auto at = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             at != std::sregex_iterator(); ++at) {
            a[(*at)[1]] = (*at)[2];
        }
        const double size = std::stod(a.at("font-size"));
        const double length = ems((*it)[2]) * size;
        const std::string transform = a.contains("transform") ? a.at("transform") : "";
        const double start =
            a.contains("text-anchor") && a.at("text-anchor") == "middle" ? -length / 2 : 0.0;
        // Along the baseline from start to start + length, across it from the ascent above to
        // the descent below.
        const double ascent = 0.93 * size;
        const double descent = 0.24 * size;
        std::smatch moved;
        if (std::regex_match(transform, moved,
                             std::regex("translate\\(([^ ]+) ([^)]+)\\) rotate\\(-90\\)"))) {
            // Turned a quarter left: the baseline runs up the page, the ascent to the left.
            const double x = std::stod(moved[1]);
            const double y = std::stod(moved[2]);
            drawing.texts.push_back(
                {{x - ascent, y - start - length, x + descent, y - start}, (*it)[2]});
        } else {
            EXPECT_EQ(transform, "") << attributes;
            const double x = std::stod(a.at("x"));
            const double y = std::stod(a.at("y"));
            drawing.texts.push_back(
                {{x + start, y - ascent, x + start + length, y + descent}, (*it)[2]});
        }
    }
    const std::regex line("<line[^>]*stroke-width=\"0\\.15\"[^>]*x1=\"([^\"]*)\" y1=\"([^\"]*)\" "
                          "x2=\"([^\"]*)\" y2=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), line);
         it != std::sregex_iterator(); ++it) {
        const double x1 = std::stod((*it)[1]), y1 = std::stod((*it)[2]);
        const double x2 = std::stod((*it)[3]), y2 = std::stod((*it)[4]);
        drawing.lines.push_back({std::min(x1, x2) - 0.075, std::min(y1, y2) - 0.075,
                                 std::max(x1, x2) + 0.075, std::max(y1, y2) + 0.075});
    }
    return drawing;
}

// The walls' drawings (each <g id="piece-N">) and the pages' own texts (the footers), apart,
// since each has its own coordinates.
std::vector<std::string> groupsOf(const std::string& svg) {
    std::vector<std::string> groups;
    for (std::size_t at = svg.find("<g id=\"piece-"); at != std::string::npos;
         at = svg.find("<g id=\"piece-", at + 1)) {
        groups.push_back(svg.substr(at, svg.find("</g>", at) - at));
    }
    EXPECT_EQ(groups.size(), 4u);
    groups.push_back(svg.substr(svg.find("</defs>")));
    return groups;
}

TEST(HornTemplate, NoTextRunsOverAnotherOrOverADimensionsLines) {
    // The worked example's narrow wall has a feed narrower than its label; a Ku-band horn, a
    // C-band one of lower gain and one split over pages.
    const HornInputs kKuBand{15.799, 7.899, 15, 100};
    const HornInputs kCBand{40.386, 20.193, 5, 50};
    for (const HornInputs& inputs : {kWorkedExample, kSplitOverPages, kKuBand, kCBand}) {
        for (const Language language : {Language::Chinese, Language::English}) {
            for (const double tabs : {0.0, 8.0}) {
                for (const PageSize page : {kA4, kA3}) {
                    SCOPED_TRACE(::testing::Message()
                                 << inputs.a << " x " << inputs.b << " at " << inputs.freq
                                 << " GHz, gain " << inputs.gain << ", tabs " << tabs << ", "
                                 << (language == Language::Chinese ? "zh" : "en") << ", page "
                                 << page.width);
                    const std::string svg =
                        svgOf(hornFor(inputs), {.page = page, .language = language, .tabs = tabs});
                    for (const std::string& group : groupsOf(svg)) {
                        const Drawing d = drawingOf(group);
                        for (std::size_t i = 0; i < d.texts.size(); ++i) {
                            for (std::size_t j = i + 1; j < d.texts.size(); ++j) {
                                EXPECT_FALSE(overlap(d.texts[i].first, d.texts[j].first))
                                    << d.texts[i].second << " / " << d.texts[j].second;
                            }
                            for (const Box& line : d.lines) {
                                EXPECT_FALSE(overlap(d.texts[i].first, line))
                                    << d.texts[i].second << " runs over a line at " << line.left
                                    << "," << line.top << " to " << line.right << ","
                                    << line.bottom;
                            }
                        }
                    }
                }
            }
        }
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

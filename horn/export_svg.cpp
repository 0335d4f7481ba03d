#include "horn/export_svg.h"

#include "horn/number_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoke::horn {
namespace {

constexpr double kMargin = 10.0;
constexpr double kFooter = 18.0;
constexpr double kDimensionGap = 8.0;
constexpr double kAround = 14.0;
constexpr double kCheckBar = 100.0;
// The dimension labels' type size, and how far a dimension's end ticks reach either side of it.
constexpr double kLabelSize = 3.5;
constexpr double kTick = 2.0;

// How long a label may be when set in the template's type size, wider than any sans-serif face
// sets it: a CJK or full-width character is one em, any other at most two thirds of one.
double labelLength(const std::string& label) {
    double ems = 0.0;
    for (std::size_t i = 0; i < label.size();) {
        const auto lead = static_cast<unsigned char>(label[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ems += bytes >= 3 ? 1.0 : 2.0 / 3.0;
        i += bytes;
    }
    return ems * kLabelSize;
}

// One unfolded wall: the feed's rectangle and the flare's trapezoid, centred on the v axis
// that runs from the feed's open end (v = 0) to the aperture.
struct WallPiece {
    std::string name;
    double feedWidth = 0.0;
    double apertureWidth = 0.0;
    double feedLength = 0.0;
    double slantLength = 0.0;

    double length() const { return feedLength + slantLength; }
    double widest() const { return std::max(feedWidth, apertureWidth); }
};

// The template's words in each language; the numbers and units around them are the same.
struct Labels {
    const char* broadWall;
    const char* narrowWall;
    const char* aperture;
    const char* feed;
    const char* flare;
    const char* checkBar;
    // How to make the horn from the printed pages, with glue tabs and without.
    const char* howToMake;
    const char* howToMakeWithoutTabs;
    // "page n of N: wall, part row r of R, column c of C; inner faces, mm", in pieces.
    const char* page;
    const char* pageOf;
    const char* pageTotal;
    const char* partRow;
    const char* rowOf;
    const char* column;
    const char* columnOf;
    const char* partEnd;
    const char* pageEnd;
    // The header comment's words around the pages' count and size and the tabs' width; its
    // dimensions above them are the other exports', in English.
    const char* sheets;
    const char* sheetsOf;
    const char* sheetsBy;
    const char* sheetsEnd;
    const char* printing;
    const char* tab;
    const char* tabEnd;
};

constexpr Labels kEnglish{
    "broad wall {} (a to A)",
    "narrow wall {} (b to B)",
    "aperture ",
    "feed ",
    "flare, unfolded ",
    "check bar: 100 mm when printed at 100 % (actual size)",
    "cut along the solid lines, fold inwards along the dashed lines, glue the tabs",
    "cut along the solid lines, fold inwards along the dashed lines",
    "page ",
    " of ",
    ": ",
    ", part row ",
    " of ",
    ", column ",
    " of ",
    "",
    "; inner faces, mm",
    "  The four side walls' inner faces, unfolded at 1:1 (one unit = 1 mm), on ",
    " pages of ",
    " x ",
    " mm stacked top to bottom.\n",
    "  Print at actual size (100 %), without fitting to the page; measure the\n"
    "  check bar on every page. Fold along the dashed line at the throat.\n",
    "  Each wall has a ",
    " mm tab along its right-hand long edge: cut along its outer line, fold\n"
    "  it along the dashed one and glue or solder it under the next wall.\n",
};

constexpr Labels kChinese{
    "长边侧壁 {}（a 至 A）",
    "宽边侧壁 {}（b 至 B）",
    "口径 ",
    "馈电段 ",
    "张开段展开长度 ",
    "校验尺：按 100 %（实际大小）打印时为 100 mm",
    "沿实线剪下，沿虚线向内折，粘接边涂胶",
    "沿实线剪下，沿虚线向内折",
    "第 ",
    " 页，共 ",
    " 页：",
    "，分块第 ",
    " 行（共 ",
    " 行）第 ",
    " 列（共 ",
    " 列）",
    "；内表面，单位 mm",
    "  四个侧壁的内表面按 1:1 展开（一个单位为 1 mm），共 ",
    " 页，每页 ",
    " × ",
    " mm，自上而下排列。\n",
    "  请按 100 %（实际大小）打印，不要缩放到页面；每页都量一下校验尺。沿喉部的虚线折起。\n",
    "  每个侧壁右侧的长边上有 ",
    " mm 宽的粘接边：沿实线剪下，沿虚线向内折，涂胶（或焊接）后粘到下一个侧壁下面。\n",
};

const Labels& labelsFor(Language language) {
    return language == Language::Chinese ? kChinese : kEnglish;
}

// A dimension's label: its name in the labels, the length and the unit.
std::string dimensionLabel(const Labels& labels, const char* Labels::*name, const std::string& mm) {
    return labels.*name + mm + " mm";
}

// Where a dimension's label goes, as its baseline's distance from the dimension line: just
// beside the line when it fits between the end ticks with a little room, beyond the ticks'
// reach when it does not, so that it never runs over them. Both languages' labels decide it,
// so that the pages differ in their words alone.
double labelOffset(const char* Labels::*name, const std::string& mm, double span) {
    constexpr double kBeside = 1.5;
    constexpr double kRoom = 1.0;
    // Beyond the ticks by more than the deepest descender of the type.
    constexpr double kBeyondTicks = kTick + 0.3 * kLabelSize;
    const double longest = std::max(labelLength(dimensionLabel(kEnglish, name, mm)),
                                    labelLength(dimensionLabel(kChinese, name, mm)));
    return longest + 2 * kRoom <= span ? kBeside : kBeyondTicks;
}

// A wall's name with its number in the place of "{}".
std::string wallName(const char* pattern, int n) {
    const std::string_view text = pattern;
    const std::size_t at = text.find("{}");
    std::string name(text.substr(0, at));
    name += integerText(static_cast<std::uint64_t>(n));
    name += text.substr(at + 2);
    return name;
}

std::vector<WallPiece> wallPieces(const HornGeometry& horn, const Labels& labels) {
    // A broad wall tilts with the narrow sides, so its unfolded length grows with (B - b).
    const double broadSlant = std::hypot(horn.flareLength, (horn.B - horn.b) / 2);
    const double narrowSlant = std::hypot(horn.flareLength, (horn.A - horn.a) / 2);
    return {
        {wallName(labels.broadWall, 1), horn.a, horn.A, horn.feedLength, broadSlant},
        {wallName(labels.broadWall, 2), horn.a, horn.A, horn.feedLength, broadSlant},
        {wallName(labels.narrowWall, 1), horn.b, horn.B, horn.feedLength, narrowSlant},
        {wallName(labels.narrowWall, 2), horn.b, horn.B, horn.feedLength, narrowSlant},
    };
}

std::string number(double value) {
    std::string text = fixedText(value, 3);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

double drawingWidthOf(PageSize page) {
    return page.width - 2 * kMargin;
}
double drawingHeightOf(PageSize page) {
    return page.height - 2 * kMargin - kFooter;
}

// How many pages a drawing that long takes along one side, at most kMostSvgPages.
int pagesAcross(double length, double perPage) {
    const double pages = std::ceil(length / perPage);
    return static_cast<int>(pages <= kMostSvgPages ? pages : kMostSvgPages);
}

class SvgWriter {
public:
    SvgWriter(const HornGeometry& horn, const TemplateOptions& options, std::ostream& out)
        : m_horn(horn)
        , m_page(options.page)
        , m_tabs(options.tabs)
        , m_labels(labelsFor(options.language))
        , m_out(out)
        , m_pieces(wallPieces(horn, m_labels)) {}

    void write() {
        std::vector<Tile> tiles;
        for (std::size_t k = 0; k < m_pieces.size(); ++k) {
            addTiles(k, tiles);
        }
        const double totalHeight = m_page.height * static_cast<double>(tiles.size());
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n"
              << describeGeometry(m_horn, "  ") << m_labels.sheets << integerText(tiles.size())
              << m_labels.sheetsOf << number(m_page.width) << m_labels.sheetsBy
              << number(m_page.height) << m_labels.sheetsEnd << m_labels.printing;
        if (m_tabs > 0) {
            m_out << m_labels.tab << number(m_tabs) << m_labels.tabEnd;
        }
        m_out << "-->\n";
        m_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\""
              << " width=\"" << number(m_page.width) << "mm\" height=\"" << number(totalHeight)
              << "mm\" viewBox=\"0 0 " << number(m_page.width) << ' ' << number(totalHeight)
              << "\" font-family=\"sans-serif\">\n"
              << "<style>@page { size: " << number(m_page.width) << "mm " << number(m_page.height)
              << "mm; margin: 0 }</style>\n<defs>\n";
        for (std::size_t k = 0; k < m_pieces.size(); ++k) {
            writePiece(k);
        }
        m_out << "</defs>\n";
        for (std::size_t n = 0; n < tiles.size(); ++n) {
            writePage(tiles[n], n, tiles.size());
        }
        m_out << "</svg>\n";
    }

private:
    struct Tile {
        std::size_t piece = 0;
        double left = 0.0;
        double top = 0.0;
        int column = 0;
        int row = 0;
        int columns = 1;
        int rows = 1;
    };

    double drawingWidth() const { return drawingWidthOf(m_page); }
    double drawingHeight() const { return drawingHeightOf(m_page); }

    // A piece's drawing spans x in [-widest/2 - kAround, widest/2 + kAround] and, downwards
    // in the page's sense, y in [-kAround, length + kAround]: the aperture at y = 0.
    // A tab widens the drawing on its right-hand side only.
    void addTiles(std::size_t k, std::vector<Tile>& tiles) const {
        const WallPiece& piece = m_pieces[k];
        const double width = piece.widest() + m_tabs + 2 * kAround;
        const double height = piece.length() + 2 * kAround;
        // svgPageCount has kept both below kMostSvgPages; the bound keeps the conversion
        // defined whatever.
        const int columns = pagesAcross(width, drawingWidth());
        const int rows = pagesAcross(height, drawingHeight());
        // Centred across the pages it needs, from the top, so that a split drawing fills its first
        // pages.
        const double left = -piece.widest() / 2 - kAround - (columns * drawingWidth() - width) / 2;
        const double top = -kAround;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                tiles.push_back({k, left + column * drawingWidth(), top + row * drawingHeight(),
                                 column, row, columns, rows});
            }
        }
    }

    void writePiece(std::size_t k) {
        const WallPiece& p = m_pieces[k];
        const double fa = p.feedWidth / 2;
        const double ap = p.apertureWidth / 2;
        const double throat = p.slantLength;
        const double end = p.length();
        m_out << "<g id=\"piece-" << integerText(k) << "\" stroke=\"black\" fill=\"none\">\n";
        m_out << "<polygon class=\"outline\" stroke-width=\"0.3\" points=\"" << number(-ap) << ",0 "
              << number(ap) << ",0 ";
        if (m_tabs > 0) {
            for (const auto& [x, y] : tabCorners(p)) {
                m_out << number(x) << ',' << number(y) << ' ';
            }
        } else {
            m_out << number(fa) << ',' << number(throat) << ' ';
        }
        m_out << number(fa) << ',' << number(end) << ' ' << number(-fa) << ',' << number(end) << ' '
              << number(-fa) << ',' << number(throat) << "\"/>\n";
        if (m_tabs > 0) {
            // The wall's own edge, where the tab folds under.
            m_out << "<polyline class=\"fold\" stroke-width=\"0.2\" stroke-dasharray=\"3 2\" "
                     "points=\""
                  << number(ap) << ",0 " << number(fa) << ',' << number(throat) << ' ' << number(fa)
                  << ',' << number(end) << "\"/>\n";
        }
        m_out << "<line class=\"fold\" stroke-width=\"0.2\" stroke-dasharray=\"3 2\" x1=\""
              << number(-fa) << "\" y1=\"" << number(throat) << "\" x2=\"" << number(fa)
              << "\" y2=\"" << number(throat) << "\"/>\n";
        horizontalDimension(-ap, ap, -kDimensionGap, &Labels::aperture, number(p.apertureWidth));
        horizontalDimension(-fa, fa, end + kDimensionGap, &Labels::feed, number(p.feedWidth));
        const double side = -p.widest() / 2 - kDimensionGap;
        verticalDimension(side, throat, end, &Labels::feed, number(p.feedLength));
        verticalDimension(side, 0, throat, &Labels::flare, number(p.slantLength));
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"4\" text-anchor=\"middle\" "
                 "x=\"0\" y=\""
              << number(throat / 2) << "\">" << p.name << "</text>\n</g>\n";
    }

    void horizontalDimension(double x1, double x2, double y, const char* Labels::*name,
                             const std::string& mm) {
        dimensionLine(x1, y, x2, y);
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"3.5\" text-anchor=\"middle\" "
                 "x=\"0\" y=\""
              << number(y - labelOffset(name, mm, x2 - x1)) << "\">"
              << dimensionLabel(m_labels, name, mm) << "</text>\n";
    }

    void verticalDimension(double x, double y1, double y2, const char* Labels::*name,
                           const std::string& mm) {
        dimensionLine(x, y1, x, y2);
        const double middle = (y1 + y2) / 2;
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"3.5\" text-anchor=\"middle\" "
                 "transform=\"translate("
              << number(x - labelOffset(name, mm, y2 - y1)) << ' ' << number(middle)
              << ") rotate(-90)\">" << dimensionLabel(m_labels, name, mm) << "</text>\n";
    }

    // A thin line with a tick at each end, the ticks across it.
    void dimensionLine(double x1, double y1, double x2, double y2) {
        m_out << "<line class=\"dimension\" stroke-width=\"0.15\" x1=\"" << number(x1) << "\" y1=\""
              << number(y1) << "\" x2=\"" << number(x2) << "\" y2=\"" << number(y2) << "\"/>\n";
        const bool horizontal = y1 == y2;
        for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const double dx = horizontal ? 0.0 : kTick;
            const double dy = horizontal ? kTick : 0.0;
            m_out << "<line stroke-width=\"0.15\" x1=\"" << number(x - dx) << "\" y1=\""
                  << number(y - dy) << "\" x2=\"" << number(x + dx) << "\" y2=\"" << number(y + dy)
                  << "\"/>\n";
        }
    }

    void writePage(const Tile& tile, std::size_t n, std::size_t pages) {
        const double top = m_page.height * static_cast<double>(n);
        const double footer = top + m_page.height - kMargin - kFooter + 5;
        m_out << "<g class=\"page\" transform=\"translate(0 " << number(top) << ")\">\n";
        m_out << "<rect x=\"0\" y=\"0\" width=\"" << number(m_page.width) << "\" height=\""
              << number(m_page.height) << "\" fill=\"white\" stroke=\"none\"/>\n";
        m_out << "<svg x=\"" << number(kMargin) << "\" y=\"" << number(kMargin) << "\" width=\""
              << number(drawingWidth()) << "\" height=\"" << number(drawingHeight())
              << "\" viewBox=\"" << number(tile.left) << ' ' << number(tile.top) << ' '
              << number(drawingWidth()) << ' ' << number(drawingHeight())
              << "\"><use xlink:href=\"#piece-" << integerText(tile.piece) << "\" href=\"#piece-"
              << integerText(tile.piece) << "\"/></svg>\n";
        if (tile.columns * tile.rows > 1) {
            // The frame a split drawing's pages are cut along and butted together.
            m_out << "<rect stroke=\"gray\" stroke-width=\"0.2\" stroke-dasharray=\"1 1\" "
                     "fill=\"none\" x=\""
                  << number(kMargin) << "\" y=\"" << number(kMargin) << "\" width=\""
                  << number(drawingWidth()) << "\" height=\"" << number(drawingHeight())
                  << "\"/>\n";
        }
        m_out << "</g>\n";
        const double barLeft = kMargin;
        m_out << "<line class=\"check-bar\" stroke=\"black\" stroke-width=\"0.8\" x1=\""
              << number(barLeft) << "\" y1=\"" << number(footer) << "\" x2=\""
              << number(barLeft + kCheckBar) << "\" y2=\"" << number(footer) << "\"/>\n";
        for (int mark = 0; mark <= 10; ++mark) {
            const double x = barLeft + mark * kCheckBar / 10;
            m_out << "<line stroke=\"black\" stroke-width=\"0.2\" x1=\"" << number(x) << "\" y1=\""
                  << number(footer - (mark % 5 == 0 ? 3 : 1.5)) << "\" x2=\"" << number(x)
                  << "\" y2=\"" << number(footer) << "\"/>\n";
        }
        m_out << "<text font-size=\"3.5\" x=\"" << number(barLeft) << "\" y=\""
              << number(footer + 4.5) << "\">" << m_labels.checkBar << "</text>\n";
        m_out << "<text font-size=\"3.5\" x=\"" << number(barLeft) << "\" y=\""
              << number(footer + 10) << "\">" << m_labels.page << integerText(n + 1)
              << m_labels.pageOf << integerText(pages) << m_labels.pageTotal
              << m_pieces[tile.piece].name;
        if (tile.columns * tile.rows > 1) {
            m_out << m_labels.partRow << integerText(tile.row + 1) << m_labels.rowOf
                  << integerText(tile.rows) << m_labels.column << integerText(tile.column + 1)
                  << m_labels.columnOf << integerText(tile.columns) << m_labels.partEnd;
        }
        m_out << m_labels.pageEnd << "</text>\n";
        m_out << "<text font-size=\"3.5\" x=\"" << number(barLeft) << "\" y=\""
              << number(footer + 15.5) << "\">"
              << (m_tabs > 0 ? m_labels.howToMake : m_labels.howToMakeWithoutTabs) << "</text>\n";
    }

    // The tab's outer corners between the aperture's corner and the feed's end, beside the edge
    // (ap, 0), (fa, throat), (fa, end): offset outwards by the tab's width, its ends cut back
    // at 45 degrees so that neighbouring tabs do not overlap when folded.
    std::vector<std::pair<double, double>> tabCorners(const WallPiece& p) const {
        const double w = m_tabs;
        const double fa = p.feedWidth / 2;
        const double ap = p.apertureWidth / 2;
        const double throat = p.slantLength;
        const double end = p.length();
        const double slant = std::hypot(fa - ap, throat);
        const double dx = (fa - ap) / slant;
        const double dy = throat / slant;
        // The outward normal of the flare's edge, and the corner where its offset meets the
        // feed's offset x = fa + w.
        const double nx = dy;
        const double ny = -dx;
        const double t = (fa + w - ap - w * nx) / dx;
        const double cornerY = w * ny + t * dy;
        const double cut = std::min({w, slant / 2, p.feedLength / 2});
        return {
            {ap + w * nx + cut * dx, w * ny + cut * dy}, {fa + w, cornerY}, {fa + w, end - cut}};
    }

    const HornGeometry& m_horn;
    PageSize m_page;
    double m_tabs;
    const Labels& m_labels;
    std::ostream& m_out;
    std::vector<WallPiece> m_pieces;
};

} // namespace

bool isTabWidth(double mm) {
    return mm >= 0.0 && std::isfinite(mm);
}

double svgPageCount(const HornGeometry& horn, const TemplateOptions& options) {
    double pages = 0.0;
    for (const WallPiece& piece : wallPieces(horn, kEnglish)) {
        const double width = piece.widest() + options.tabs + 2 * kAround;
        const double height = piece.length() + 2 * kAround;
        pages += std::ceil(width / drawingWidthOf(options.page)) *
                 std::ceil(height / drawingHeightOf(options.page));
    }
    return pages;
}

void writeSvg(const HornGeometry& horn, const TemplateOptions& options, std::ostream& out) {
    SvgWriter(horn, options, out).write();
}

} // namespace varnoke::horn

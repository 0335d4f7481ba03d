#include "horn/export_svg.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace varnoke::horn {
namespace {

constexpr double kMargin = 10.0;
constexpr double kFooter = 18.0;
constexpr double kDimensionGap = 8.0;
constexpr double kAround = 14.0;
constexpr double kCheckBar = 100.0;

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

std::vector<WallPiece> wallPieces(const HornGeometry& horn) {
    // A broad wall tilts with the narrow sides, so its unfolded length grows with (B - b).
    const double broadSlant = std::hypot(horn.flareLength, (horn.B - horn.b) / 2);
    const double narrowSlant = std::hypot(horn.flareLength, (horn.A - horn.a) / 2);
    return {
        {"broad wall 1 (a to A)", horn.a, horn.A, horn.feedLength, broadSlant},
        {"broad wall 2 (a to A)", horn.a, horn.A, horn.feedLength, broadSlant},
        {"narrow wall 1 (b to B)", horn.b, horn.B, horn.feedLength, narrowSlant},
        {"narrow wall 2 (b to B)", horn.b, horn.B, horn.feedLength, narrowSlant},
    };
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

class SvgWriter {
public:
    SvgWriter(const HornGeometry& horn, PageSize page, std::ostream& out)
        : m_horn(horn)
        , m_page(page)
        , m_out(out)
        , m_pieces(wallPieces(horn)) {}

    void write() {
        std::vector<Tile> tiles;
        for (std::size_t k = 0; k < m_pieces.size(); ++k) {
            addTiles(k, tiles);
        }
        const double totalHeight = m_page.height * static_cast<double>(tiles.size());
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n"
              << describeGeometry(m_horn, "  ")
              << "  The four side walls' inner faces, unfolded at 1:1 (one unit = 1 mm), on "
              << tiles.size() << " pages of " << number(m_page.width) << " x "
              << number(m_page.height) << " mm stacked top to bottom.\n"
              << "  Print at actual size (100 %), without fitting to the page; measure the\n"
              << "  check bar on every page. Fold along the dashed line at the throat.\n-->\n";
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

    double drawingWidth() const { return m_page.width - 2 * kMargin; }
    double drawingHeight() const { return m_page.height - 2 * kMargin - kFooter; }

    // A piece's drawing spans x in [-widest/2 - kAround, widest/2 + kAround] and, downwards
    // in the page's sense, y in [-kAround, length + kAround]: the aperture at y = 0.
    void addTiles(std::size_t k, std::vector<Tile>& tiles) const {
        const WallPiece& piece = m_pieces[k];
        const double width = piece.widest() + 2 * kAround;
        const double height = piece.length() + 2 * kAround;
        const int columns = static_cast<int>(std::ceil(width / drawingWidth()));
        const int rows = static_cast<int>(std::ceil(height / drawingHeight()));
        // Centred across the pages it needs, from the top, so that a split drawing fills its first
        // pages.
        const double left = -width / 2 - (columns * drawingWidth() - width) / 2;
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
        m_out << "<g id=\"piece-" << k << "\" stroke=\"black\" fill=\"none\">\n";
        m_out << "<polygon class=\"outline\" stroke-width=\"0.3\" points=\"" << number(-ap) << ",0 "
              << number(ap) << ",0 " << number(fa) << ',' << number(throat) << ' ' << number(fa)
              << ',' << number(end) << ' ' << number(-fa) << ',' << number(end) << ' '
              << number(-fa) << ',' << number(throat) << "\"/>\n";
        m_out << "<line class=\"fold\" stroke-width=\"0.2\" stroke-dasharray=\"3 2\" x1=\""
              << number(-fa) << "\" y1=\"" << number(throat) << "\" x2=\"" << number(fa)
              << "\" y2=\"" << number(throat) << "\"/>\n";
        horizontalDimension(-ap, ap, -kDimensionGap, "aperture " + number(p.apertureWidth));
        horizontalDimension(-fa, fa, end + kDimensionGap, "feed " + number(p.feedWidth));
        const double side = -p.widest() / 2 - kDimensionGap;
        verticalDimension(side, throat, end, "feed " + number(p.feedLength));
        verticalDimension(side, 0, throat, "flare, unfolded " + number(p.slantLength));
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"4\" text-anchor=\"middle\" "
                 "x=\"0\" y=\""
              << number(throat / 2) << "\">" << p.name << "</text>\n</g>\n";
    }

    void horizontalDimension(double x1, double x2, double y, const std::string& label) {
        dimensionLine(x1, y, x2, y);
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"3.5\" text-anchor=\"middle\" "
                 "x=\"0\" y=\""
              << number(y - 1.5) << "\">" << label << " mm</text>\n";
    }

    void verticalDimension(double x, double y1, double y2, const std::string& label) {
        dimensionLine(x, y1, x, y2);
        const double middle = (y1 + y2) / 2;
        m_out << "<text stroke=\"none\" fill=\"black\" font-size=\"3.5\" text-anchor=\"middle\" "
                 "transform=\"translate("
              << number(x - 1.5) << ' ' << number(middle) << ") rotate(-90)\">" << label
              << " mm</text>\n";
    }

    // A thin line with a tick at each end, the ticks across it.
    void dimensionLine(double x1, double y1, double x2, double y2) {
        m_out << "<line class=\"dimension\" stroke-width=\"0.15\" x1=\"" << number(x1) << "\" y1=\""
              << number(y1) << "\" x2=\"" << number(x2) << "\" y2=\"" << number(y2) << "\"/>\n";
        const bool horizontal = y1 == y2;
        for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const double dx = horizontal ? 0.0 : 2.0;
            const double dy = horizontal ? 2.0 : 0.0;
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
              << "\"><use xlink:href=\"#piece-" << tile.piece << "\" href=\"#piece-" << tile.piece
              << "\"/></svg>\n";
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
              << number(footer + 4.5) << "\">check bar: 100 mm when printed at 1:1</text>\n";
        m_out << "<text font-size=\"3.5\" x=\"" << number(barLeft) << "\" y=\""
              << number(footer + 10) << "\">page " << n + 1 << " of " << pages << ": "
              << m_pieces[tile.piece].name;
        if (tile.columns * tile.rows > 1) {
            m_out << ", part row " << tile.row + 1 << " of " << tile.rows << ", column "
                  << tile.column + 1 << " of " << tile.columns;
        }
        m_out << "; inner faces, mm</text>\n";
    }

    const HornGeometry& m_horn;
    PageSize m_page;
    std::ostream& m_out;
    std::vector<WallPiece> m_pieces;
};

} // namespace

void writeSvg(const HornGeometry& horn, PageSize page, std::ostream& out) {
    SvgWriter(horn, page, out).write();
}

} // namespace varnoke::horn

#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace varnoke {

// Where a window frame of this size goes to sit centred on the available area of a screen. Its
// top and left edges never lie above or left of that area: on a screen smaller than the window
// the title bar with its buttons stays in reach and the bottom is what is cut off.
QPoint centredFramePosition(const QRect& available, const QSize& frame);

// The window's size, made smaller where its frame would not fit on the available area: a
// manager that keeps every window inside that area (icewm) would otherwise push a taller one's
// title bar above the screen. Nothing inside moves; the part below the new edge is what is cut
// off, as it is where the screen ends.
QSize sizeWithinScreen(const QSize& window, const QSize& frameMargins, const QRect& available);

// Centres a top-level window's frame, title bar included, on its screen: at once, with the frame
// the window knows, and once more when the window manager has put its frame around the window
// and the frame's real size is known, unless the window has been moved in between. A window
// whose frame is larger than the screen's available area is first made to fit it.
class CentredPlacement : public QObject {
public:
    explicit CentredPlacement(QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget& m_window;
    QPoint m_placedAt;
};

} // namespace varnoke

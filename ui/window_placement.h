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

// Centres a top-level window's frame, title bar included, on its screen: at once, with the frame
// the window knows, and once more when the window manager has put its frame around the window
// and the frame's real size is known, unless the window has been moved in between.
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

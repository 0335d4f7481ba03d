#include "ui/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace varnoke {

QPoint centredFramePosition(const QRect& available, const QSize& frame) {
    const int left = available.left() + (available.width() - frame.width()) / 2;
    const int top = available.top() + (available.height() - frame.height()) / 2;
    return {std::max(left, available.left()), std::max(top, available.top())};
}

QSize sizeWithinScreen(const QSize& window, const QSize& frameMargins, const QRect& available) {
    return window.boundedTo(available.size() - frameMargins).expandedTo(QSize(1, 1));
}

CentredPlacement::CentredPlacement(QWidget& window)
    : QObject(&window)
    , m_window(window) {
    place();
    window.installEventFilter(this);
}

void CentredPlacement::place() {
    const QRect available = m_window.screen()->availableGeometry();
    const QSize margins = m_window.frameGeometry().size() - m_window.size();
    const QSize fitting = sizeWithinScreen(m_window.size(), margins, available);
    if (fitting != m_window.size())
        m_window.resize(fitting);
    // For a window, move() places the frame's top-left corner, even before it has a frame.
    m_placedAt = centredFramePosition(available, fitting + margins);
    m_window.move(m_placedAt);
}

bool CentredPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The window manager reparents the window into its frame after mapping it; the move that
    // follows is the first with the real frame margins, and the last event this needs to see.
    // Some managers put the frame where it was asked (openbox), others the window inside it
    // (icewm): either way the window has not been moved since, and goes where its real frame
    // is centred.
    if (watched == &m_window && event->type() == QEvent::Move &&
        m_window.frameGeometry().size() != m_window.size()) {
        m_window.removeEventFilter(this);
        if (m_window.frameGeometry().topLeft() == m_placedAt ||
            m_window.geometry().topLeft() == m_placedAt)
            place();
    }
    return false;
}

} // namespace varnoke

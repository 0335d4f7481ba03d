/*
 * Paints a group frame without QGroupBox's own painting: first the border, then the caption in the
 * gap left for it.
 */
#include "ui/frame_box.h"

#include <QPainter>
#include <QRegion>

namespace varnoke {

namespace {

constexpr int kTitleIndent = 8;
constexpr int kTitlePadding = 2;

} // namespace

FrameBox::FrameBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent) {}

QRect FrameBox::titleRect() const {
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(title()) + 2 * kTitlePadding;
    return {kTitleIndent, 0, width, metrics.height()};
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect caption = titleRect();
    // drawRect with a one-pixel pen reaches one pixel past the width and height, hence the -1s: in
    // a box 100 pixels wide the dark line spans x 0 to 98, the light one 1 to 99.
    const QRect border = rect().adjusted(0, caption.height() / 2, -1, -1);

    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    // Etched: a dark line with a light one just inside and below it.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));
    // Lifts the clip, which would otherwise swallow the caption.
    painter.restore();

    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace varnoke

#include "ui/picture_box.h"

#include <QFileInfo>
#include <QPainter>

namespace varnoke {

namespace {

QString densePathFor(const QString& path) {
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
}

} // namespace

PictureBox::PictureBox(const QString& resourcePath, QWidget* parent)
    : QWidget(parent)
    , m_path(resourcePath)
    , m_densePath(densePathFor(resourcePath)) {}

QPixmap PictureBox::load(const QString& path, qreal ratio) {
    QPixmap pixmap(path);
    // Set explicitly rather than trusting the reader to infer it from "@2x" in the name.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap PictureBox::pixmapFor(qreal devicePixelRatio) const {
    if (devicePixelRatio > 1.0) {
        if (!m_dense)
            m_dense = load(m_densePath, 2.0);
        if (!m_dense->isNull())
            return *m_dense;
    }
    if (!m_normal)
        m_normal = load(m_path, 1.0);
    return *m_normal;
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QPixmap pixmap = pixmapFor(devicePixelRatioF());
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    // Only matters at fractional ratios, where the 2x picture is drawn slightly reduced.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), pixmap,
                       QRectF(pixmap.rect()));
}

} // namespace varnoke

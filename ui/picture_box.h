#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace varnoke {

// Shows an embedded JPEG at its natural size, never stretched. Beside "name.jpg" the resources
// hold "name@2x.jpg"; on a dense screen that one is drawn, in the same logical size.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(const QString& resourcePath, QWidget* parent = nullptr);

    // The picture to draw on a device with this pixel ratio; null when the resource is missing.
    // Each variant is decoded on first use and kept.
    QPixmap pixmapFor(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QPixmap load(const QString& path, qreal ratio);

    QString m_path;
    QString m_densePath;
    mutable std::optional<QPixmap> m_normal;
    mutable std::optional<QPixmap> m_dense;
};

} // namespace varnoke

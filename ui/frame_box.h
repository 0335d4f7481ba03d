#pragma once

#include <QGroupBox>

namespace varnoke {

// A group frame drawn the way the layout expects: an etched border whose top edge runs through
// the middle of the caption. Styles such as Fusion put the caption above the border instead,
// where it crowds the first row of controls, which sit a fixed 16 pixels below the frame's top.
class FrameBox : public QGroupBox {
    Q_OBJECT

public:
    explicit FrameBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect titleRect() const;
};

} // namespace varnoke

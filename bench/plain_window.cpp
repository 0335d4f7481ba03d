// The second floor for start-up: the same window made of stock Qt widgets from the same control
// table, with the layout's fonts, without anything of ours: group boxes for the frames, plain
// labels, QLabel pixmaps for the pictures, no window icon, accessibility, translation, placement
// or font check. What the program costs beyond this is the price of its own behaviour.
#include "ui/control_table.h"
#include "ui/quit_when_shown.h"
#include "ui/settings.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>

using namespace varnoke::layout;

namespace {

QWidget* makeControl(const ControlRow& row, QWidget* parent) {
    const QString caption = toQString(row.caption);
    switch (row.kind) {
    case Frame:
        return new QGroupBox(caption, parent);
    case Label:
        return new QLabel(caption, parent);
    case Link: {
        // The credit line's own face and size are part of the layout: a second glyph set.
        auto* link = new QLabel(QString::fromUtf8(varnoke::settings::creditLineText), parent);
        QFont font = link->font();
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("黑体")});
        font.setPointSizeF(9.75);
        font.setUnderline(true);
        link->setFont(font);
        return link;
    }
    case Edit:
    case Result:
        return new QLineEdit(parent);
    case Button:
        return new QPushButton(caption, parent);
    case Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(QPixmap(caption));
        return picture;
    }
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Varnoke---") +
                          QString::fromUtf8(varnoke::settings::captionCredit));
    window.resize(toPixels(kClientArea).size());
    // The same face as the program's, so that both rasterise the same glyphs.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), font.family()});
    font.setPixelSize(12);
    window.setFont(font);
    for (const ControlRow& row : kControls) {
        const QString parentName = toQString(row.parent);
        QWidget* parent =
            parentName == window.objectName() ? &window : window.findChild<QWidget*>(parentName);
        QWidget* control = makeControl(row, parent);
        control->setObjectName(toQString(row.name));
        control->setGeometry(toPixels(row.rect));
    }

    varnoke::QuitWhenShown quitWhenShown;
    quitWhenShown.watchIfRequested(window);

    window.show();
    return QApplication::exec();
}

#include "ui/accessible_controls.h"

#include "ui/accessible_edit.h"
#include "ui/frame_box.h"
#include "ui/link_label.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QString>
#include <QStringList>

namespace varnoke {

namespace {

class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel* label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        // A label's name would otherwise be its frame's title ("CopyRight").
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return link()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction())
            emit link()->clicked();
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

// Qt's own interface for group boxes is private; without ours, Qt would search its accessibility
// plugins on disk for one that knows FrameBox.
class AccessibleFrame : public QAccessibleWidget {
public:
    explicit AccessibleFrame(FrameBox* frame)
        : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<FrameBox*>(widget())->title();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String(FrameBox::staticMetaObject.className()))
        return new AccessibleFrame(static_cast<FrameBox*>(object));
    // A plain QWidget window is a "filler" to screen readers, which look for a frame.
    if (className == QLatin1String(MainWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<MainWindow*>(object), QAccessible::Window);
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new AccessibleLink(static_cast<LinkLabel*>(object));
    // Qt's own interface for line edits can hang the program on some text queries.
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return makeAccessibleEdit(static_cast<QLineEdit*>(object));
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<PictureBox*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace varnoke

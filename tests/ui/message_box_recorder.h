#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers every modal box that opens while it lives, as a user would by pressing OK, and
// remembers what each box showed.
class MessageBoxRecorder {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QWidget* owner = nullptr;
        QString okText; // as the box shows it, translated
    };

    MessageBoxRecorder() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
        m_timer.start();
    }

    const QList<Box>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    void answerOpenBox() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            // Something other than a message box: record it so that the test fails, not hangs.
            m_boxes.append({modal->windowTitle(),
                            QStringLiteral("<not a QMessageBox>"),
                            QMessageBox::NoIcon,
                            {},
                            modal->parentWidget(),
                            {}});
            modal->close();
            return;
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        m_boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        box->parentWidget(), ok ? ok->text() : QString()});
        if (ok)
            ok->click();
        else
            box->reject();
    }

    QTimer m_timer;
    QList<Box> m_boxes;
};

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <cstdio>

namespace varnoke::bench {

// The same hook as the program's: with VARNOKE_QUIT_WHEN_SHOWN=1 in the environment, say so on
// stderr when the window is first exposed and leave the event loop with status 0.
class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_reported && event->type() == QEvent::Expose &&
            static_cast<QWindow*>(watched)->isExposed()) {
            m_reported = true;
            std::fputs("varnoke: window shown\n", stderr);
            // Queued: the first exposure can come before the event loop has started.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace varnoke::bench

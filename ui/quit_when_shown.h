#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace varnoke {

// Start-up benchmarks and the smoke tests set VARNOKE_QUIT_WHEN_SHOWN=1 to learn when the window
// has first reached the screen; users never see this. Header-only, so that the bare comparison
// window can use the very same hook.
class QuitWhenShown : public QObject {
public:
    // Watches the window when the environment asks for it; call before showing the window.
    void watchIfRequested(QWidget& window) {
        if (qgetenv("VARNOKE_QUIT_WHEN_SHOWN") != "1") {
            return;
        }
        window.winId(); // creates the QWindow that receives the exposure
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_reported && event->type() == QEvent::Expose &&
            static_cast<QWindow*>(watched)->isExposed()) {
            m_reported = true;
            // Queued, so that it runs once the first frame has been painted, and so that an
            // exposure before the event loop has started still ends it.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fputs("varnoke: window shown\n", stderr);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace varnoke

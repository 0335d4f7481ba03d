#include "ui/app_icon.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cstdio>

namespace {

// Start-up benchmarks and the smoke test set VARNOKE_QUIT_WHEN_SHOWN=1 to learn when the
// window first reaches the screen; users never see this.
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

void centreOnScreen(QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnoke"));
    QApplication::setApplicationVersion(QStringLiteral(VARNOKE_DISPLAY_VERSION));
    QApplication::setWindowIcon(varnoke::eyeIcon());

    varnoke::MainWindow window;
    centreOnScreen(window);

    QuitWhenShown quitWhenShown;
    if (qgetenv("VARNOKE_QUIT_WHEN_SHOWN") == "1") {
        window.winId(); // creates the QWindow that receives the exposure
        window.windowHandle()->installEventFilter(&quitWhenShown);
    }

    window.show();
    return QApplication::exec();
}

#include "ui/app_icon.h"
#include "ui/main_window.h"
#include "ui/quit_when_shown.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace {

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
    QGuiApplication::setDesktopFileName(QStringLiteral(VARNOKE_APP_ID));
    QApplication::setWindowIcon(varnoke::eyeIcon());

    varnoke::MainWindow window;
    centreOnScreen(window);

    varnoke::QuitWhenShown quitWhenShown;
    quitWhenShown.watchIfRequested(window);

    window.show();
    return QApplication::exec();
}

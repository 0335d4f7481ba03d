#include "ui/app_icon.h"
#include "ui/main_window.h"
#include "ui/quit_when_shown.h"
#include "ui/start_up.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnoke"));
    QApplication::setApplicationVersion(QStringLiteral(VARNOKE_DISPLAY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VARNOKE_APP_ID));
    QApplication::setWindowIcon(varnoke::eyeIcon());
    varnoke::installQtTranslation(QLocale::system());
    varnoke::warnWhenNoChineseFont();

    varnoke::MainWindow window;

    varnoke::QuitWhenShown quitWhenShown;
    quitWhenShown.watchIfRequested(window);

    window.show();
    return QApplication::exec();
}

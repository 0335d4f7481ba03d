// The floor for start-up: a Qt Widgets program that shows one window holding a single label of
// Chinese text, so that, like the program, it loads the toolkit and a CJK font.
#include "ui/quit_when_shown.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QLabel window(QStringLiteral("喇叭天线"));

    varnoke::QuitWhenShown quitWhenShown;
    quitWhenShown.watchIfRequested(window);

    window.show();
    return QApplication::exec();
}

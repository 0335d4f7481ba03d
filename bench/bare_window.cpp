// The floor for start-up: a Qt Widgets program that shows one window holding a single label of
// Chinese text, so that, like the program, it loads the toolkit and a CJK font.
#include "quit_when_shown.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QLabel window(QStringLiteral("喇叭天线"));

    varnoke::bench::QuitWhenShown quitWhenShown;
    if (qgetenv("VARNOKE_QUIT_WHEN_SHOWN") == "1") {
        window.winId(); // creates the QWindow that receives the exposure
        window.windowHandle()->installEventFilter(&quitWhenShown);
    }

    window.show();
    return QApplication::exec();
}

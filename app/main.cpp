/*
 * Starts the windowed program in stages: requests that need no display come first, then the
 * display check, then the application and its main window. Arguments are checked on either path,
 * with or without a display. A refusal ends the run with its own status; otherwise the event
 * loop's result is returned.
 */
#include "app/running_copy.h"
#include "ui/app_icon.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/main_window.h"
#include "ui/quit_when_shown.h"
#include "ui/start_up.h"

#include <QApplication>
#include <QLocale>

#include <optional>

int main(int argc, char* argv[]) {
    // Before the application: it opens the display, which these need none of.
    varnoke::answerHelpOrVersion(argc, argv, QStringLiteral(VARNOKE_DISPLAY_VERSION));
    if (const QStringList arguments(argv, argv + argc); !varnoke::hasDisplayToOpen(arguments)) {
        // What the window would refuse where a display exists is named first, with its status.
        const std::optional<int> refused =
            varnoke::refuseOtherArguments(varnoke::withoutQtOptions(arguments));
        varnoke::sayNoDisplay();
        // A refused argument's status wins; with none refused, the missing display gives 1.
        return refused.value_or(1);
    }

    varnoke::DisplayConnectionWatch watch;
    // Declared before the application and window, so destroyed after them: the mark outlasts both.
    const varnoke::RunningCopyMark runningCopy;
    QApplication app(argc, argv);
    watch.connected();
    // QApplication has already removed the options it recognises, so withoutQtOptions is not
    // needed here.
    if (const std::optional<int> refused = varnoke::refuseOtherArguments(app.arguments()))
        return *refused;

    QApplication::setApplicationName(QStringLiteral("Varnoke"));
    QApplication::setApplicationVersion(QStringLiteral(VARNOKE_DISPLAY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VARNOKE_APP_ID));
    QApplication::setWindowIcon(varnoke::eyeIcon());
    varnoke::installQtTranslation(QLocale::system());
    varnoke::warnWhenNoChineseFont();

    varnoke::MainWindow window;

    varnoke::QuitWhenShown quitWhenShown;
    // Must precede show(), or the first exposure could be missed.
    quitWhenShown.watchIfRequested(window);

    window.show();
    return QApplication::exec();
}

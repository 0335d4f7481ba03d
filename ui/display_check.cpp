/*
 * Stands between Qt's message output and the terminal while the application object connects to a
 * display. A watch swaps in its own message handler, which queues platform messages and forwards
 * the others at once. If Qt then raises a fatal error, the queue is searched for a refusal to pick
 * the wording, and the process ends there. Otherwise the old handler returns and the queue is
 * replayed in order. The queue and the saved handler are shared by the whole process.
 */
#include "ui/display_check.h"

#include "ui/messages.h"
#include "ui/standard_error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace varnoke {

namespace {

// What the platform plugins say when the display is not there or refuses them.
constexpr std::string_view kRefusals[] = {"could not connect to display",
                                          "Failed to create wl_display"};

// A QMessageLogContext carries bare pointers that need not outlive the handler call, so the
// strings are copied here.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// One watch at a time: a second would save watchConnecting here, and passOn would call it without
// end.
QtMessageHandler g_previousHandler = nullptr;

std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

void sayLine(const QString& line) {
    writeErrorLine(line);
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        sayLine(text);
}

void releaseHeldMessages() {
    for (const HeldMessage& held : heldMessages()) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        passOn(held.type, context, held.text);
    }
    heldMessages().clear();
}

// Matches by prefix, so "qt.qpa.xcb" counts; a null category does not.
bool isPlatformMessage(const QMessageLogContext& context) {
    return context.category && std::string_view(context.category).starts_with("qt.qpa");
}

// The display a held message says refused the connection, or nothing.
std::optional<QString> refusedDisplay() {
    for (const HeldMessage& held : heldMessages()) {
        for (std::string_view refusal : kRefusals) {
            const QString said = QString::fromLatin1(refusal.data(), refusal.size());
            const qsizetype at = held.text.indexOf(said);
            if (at < 0)
                continue;
            // What follows the phrase names the display: "could not connect to display :1" gives
            // ":1". With nothing after it, DISPLAY is used, or WAYLAND_DISPLAY if DISPLAY is
            // unset.
            QString display = held.text.mid(at + said.size()).trimmed();
            if (display.isEmpty())
                display = qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"));
            return display;
        }
    }
    return std::nullopt;
}

void watchConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        if (const std::optional<QString> display = refusedDisplay()) {
            sayLine(message(MessageId::DisplayRefused).arg(*display));
        } else {
            // Some other reason no platform opens (a plugin missing or broken): Qt's own account.
            releaseHeldMessages();
            passOn(QtCriticalMsg, context, text);
        }
        // Must not return: Qt aborts once a handler comes back from a fatal message. _Exit runs no
        // destructors or exit handlers.
        std::_Exit(1);
    }
    if (isPlatformMessage(context)) {
        heldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    passOn(type, context, text);
}

// Only X11 and Wayland systems ask: elsewhere a display is always there.
[[maybe_unused]] bool choosesPlatformOrDisplay(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        // "-platform" and "--platform" both reduce to "platform".
        const QString option =
            argument.startsWith(QStringLiteral("--")) ? argument.mid(2) : argument.mid(1);
        if (argument.startsWith(u'-') &&
            (option == QStringLiteral("platform") || option == QStringLiteral("display"))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool hasDisplayToOpen(const QStringList& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || choosesPlatformOrDisplay(arguments);
#else
    (void)arguments;
    return true;
#endif
}

void sayNoDisplay() {
    sayLine(message(MessageId::NoDisplay));
}

DisplayConnectionWatch::DisplayConnectionWatch() {
    g_previousHandler = qInstallMessageHandler(watchConnecting);
}

DisplayConnectionWatch::~DisplayConnectionWatch() {
    connected();
}

void DisplayConnectionWatch::connected() {
    if (!m_watching)
        return;
    m_watching = false;
    // Restored before the replay, so that a platform message raised meanwhile cannot grow the
    // vector being walked.
    qInstallMessageHandler(g_previousHandler);
    releaseHeldMessages();
}

} // namespace varnoke

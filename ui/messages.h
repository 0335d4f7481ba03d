#pragma once

#include <QString>
#include <QStringList>

namespace varnoke {

// The program's own texts outside the window, which are for whoever starts it.
enum class MessageId {
    Summary,            // the first line of --help
    QtOptions,          // --help: Qt's own options are taken too
    NoDisplay,          // no display named: no DISPLAY, WAYLAND_DISPLAY or chosen platform
    DisplayRefused,     // %1: the display that refused the connection
    UnknownOption,      // %1: the option as typed
    UnexpectedArgument, // %1: the argument
};

// The text in the first of the user's languages that we have it in (Simplified Chinese or
// English), English when we have none of them. The languages as QLocale::uiLanguages() lists
// them ("zh-CN", "en-GB", ...).
QString message(MessageId id, const QStringList& uiLanguages);

// The same in the system locale's languages.
QString message(MessageId id);

} // namespace varnoke

#pragma once

#include <QLocale>

class QTranslator;

namespace varnoke {

// Installs Qt's own translation for the locale's UI languages: the buttons of the message boxes
// and the fields' context menus, whose texts come from Qt. Nothing of ours needs translating.
// Returns the installed translator, owned by the application, or null when Qt has none for the
// language.
QTranslator* installQtTranslation(const QLocale& locale);

// When no installed font has Simplified Chinese characters, every caption would be a row of
// boxes; says so in one line on standard error, naming what to install. Returns whether it did.
bool warnWhenNoChineseFont();

} // namespace varnoke

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace varnoke {

// The program's command line: -h/--help and -v/--version, and Qt's own options, which
// QApplication takes out of the arguments as it starts.

// Answers --help or --version when the arguments ask for either; both need no display, so this
// runs before the window's application exists. Prints the answer on standard output (a message
// box on Windows when there is no console) and ends the program with status 0; returns when
// neither is asked for.
void answerHelpOrVersion(int argc, char* argv[], const QString& version);

// Once QApplication has taken its own options out: an option or argument that is left is
// refused in one line on standard error; returns the exit status (1) then, nothing when the
// window may open.
std::optional<int> refuseOtherArguments(const QStringList& arguments);

// The arguments without Qt's own options, taken out as QApplication and Qt's X11 platform (the
// one a display would be opened with) take them, for when there is no display to start the
// application on and the rest must still be judged.
QStringList withoutQtOptions(const QStringList& arguments);

} // namespace varnoke

#include "ui/command_line.h"

#include "ui/messages.h"
#include "ui/standard_error.h"
#include "ui/start_up.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace varnoke {

namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Our options. The descriptions are Qt's own for these options, so Qt's translations have them.
void addOptions(QCommandLineParser& parser) {
    // "-platform" is one option, as Qt reads it, and not eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), kHelp},
                           QCoreApplication::translate("QCommandLineParser",
                                                       "Displays help on commandline options.")));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("v"), kVersion},
        QCoreApplication::translate("QCommandLineParser", "Displays version information.")));
}

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The option as the user typed it, from its name as the parser reports it.
QString typed(const QString& name, const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            const QString option = dashes + name;
            if (argument == option || argument.startsWith(option + u'='))
                return argument;
        }
    }
    return QStringLiteral("--") + name;
}

void sayOnStandardError(const QString& line) {
    writeErrorLine(line);
}

// Qt's own options: those of QCoreApplication, QGuiApplication and QApplication, and those the
// X11 platform takes. Qt reads "--name" as "-name"; an option that takes a value takes the next
// argument only when there is one, and some take "-name=value" as well.
struct QtOption {
    QLatin1StringView name;
    bool takesValue;
    bool takesEqualsForm;
};
constexpr QtOption kQtOptions[] = {
    {QLatin1StringView("qmljsdebugger"), true, true},
    {QLatin1StringView("platformpluginpath"), true, false},
    {QLatin1StringView("platform"), true, false},
    {QLatin1StringView("platformtheme"), true, false},
    {QLatin1StringView("qwindowgeometry"), true, false},
    {QLatin1StringView("qwindowtitle"), true, false},
    {QLatin1StringView("qwindowicon"), true, false},
    {QLatin1StringView("plugin"), true, false},
    {QLatin1StringView("reverse"), false, false},
    {QLatin1StringView("testability"), false, false},
    {QLatin1StringView("session"), true, true},
    {QLatin1StringView("style"), true, true},
    {QLatin1StringView("stylesheet"), true, true},
    {QLatin1StringView("widgetcount"), false, false},
    {QLatin1StringView("qdevel"), false, false},
    {QLatin1StringView("qdebug"), false, false},
    // Taken where X11 is the platform.
    {QLatin1StringView("geometry"), true, false},
    {QLatin1StringView("title"), true, false},
    {QLatin1StringView("icon"), true, false},
    {QLatin1StringView("display"), true, false},
    {QLatin1StringView("name"), true, false},
    {QLatin1StringView("visual"), true, false},
    {QLatin1StringView("nograb"), false, false},
    {QLatin1StringView("dograb"), false, false},
};

} // namespace

void answerHelpOrVersion(int argc, char* argv[], const QString& version) {
    bool asked = false;
    {
        // Qt's options are still among the arguments and unknown here: only ours matter yet.
        QCommandLineParser parser;
        addOptions(parser);
        parser.parse(argumentsOf(argc, argv));
        asked = parser.isSet(kHelp) || parser.isSet(kVersion);
    }
    if (!asked)
        return;

    // An application without a display, for Qt's translations of the help and its message box
    // on Windows.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnoke"));
    QCoreApplication::setApplicationVersion(version);
    installQtTranslation(QLocale::system());
    QCommandLineParser parser;
    addOptions(parser);
    parser.setApplicationDescription(message(MessageId::Summary) + u'\n' +
                                     message(MessageId::QtOptions));
    parser.parse(QCoreApplication::arguments());
#ifndef Q_OS_WIN
    // In the terminal's characters; on Windows Qt shows it in a message box or the console.
    if (parser.isSet(kHelp)) {
        writeTerminalText(stdout, parser.helpText());
        std::exit(0);
    }
#endif
    if (parser.isSet(kHelp))
        parser.showHelp(0);
    parser.showVersion();
}

std::optional<int> refuseOtherArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        sayOnStandardError(
            unknown.isEmpty()
                ? QStringLiteral("varnoke: ") + parser.errorText()
                : message(MessageId::UnknownOption).arg(typed(unknown.front(), arguments)));
        return 1;
    }
    if (!parser.positionalArguments().isEmpty()) {
        sayOnStandardError(
            message(MessageId::UnexpectedArgument).arg(parser.positionalArguments().front()));
        return 1;
    }
    return std::nullopt;
}

QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList left = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const QString option = argument.startsWith(QStringLiteral("--")) ? argument.mid(2)
                               : argument.startsWith(u'-')               ? argument.mid(1)
                                                                         : QString();
        bool taken = false;
        for (const QtOption& qt : kQtOptions) {
            if (option == qt.name) {
                if (!qt.takesValue) {
                    taken = true;
                } else if (i + 1 < arguments.size()) {
                    taken = true;
                    ++i; // its value
                }
            } else if (qt.takesEqualsForm && option.startsWith(qt.name) &&
                       option.size() > qt.name.size() && option.at(qt.name.size()) == u'=') {
                taken = true;
            }
            if (taken)
                break;
        }
        if (!taken)
            left << argument;
    }
    return left;
}

} // namespace varnoke

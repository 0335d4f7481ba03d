#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared as a whole, final line break included, so a change to the program's wording has to be
// made here too.
const QString kNoChineseFont = QStringLiteral(
    "varnoke: no installed font has Simplified Chinese characters, so the window's texts show as "
    "boxes; install one, such as the Debian package fonts-noto-cjk\n");

// Runs the program until its window is shown and returns what it wrote on standard error.
QString startUntilShown(QProcessEnvironment environment) {
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VARNOKE_QUIT_WHEN_SHOWN", "1");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARNOKE_PROGRAM), {});
    // A failed start skips the second wait. The text returned on failure lacks "window shown", so
    // the callers' first check fails and prints it.
    if (!program.waitForStarted() || !program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return QStringLiteral("<did not run to its window>");
    }
    return QString::fromLocal8Bit(program.readAllStandardError());
}

// The exit status and code mean something only when finished is true: run() copies them from
// QProcess even after a failed start or a kill. The tests therefore check finished first.
struct Run {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString errors;
};

// Runs the program with these arguments until it ends (or 30 s have passed), with the window
// told to quit once it is shown.
Run run(const QStringList& arguments, const QProcessEnvironment& environment) {
    // Set for runs that should be refused as well: if the program opened its window by mistake, it
    // would quit and fail the checks at once instead of holding the test for 30 s.
    QProcessEnvironment quitting = environment;
    quitting.insert("VARNOKE_QUIT_WHEN_SHOWN", "1");
    QProcess program;
    program.setProcessEnvironment(quitting);
    program.start(QStringLiteral(VARNOKE_PROGRAM), arguments,
                  QIODevice::ReadWrite | QIODevice::Text);
    Run result;
    result.finished = program.waitForStarted() && program.waitForFinished(30000);
    if (!result.finished) {
        program.kill();
        program.waitForFinished();
    }
    result.exitStatus = program.exitStatus();
    result.exitCode = program.exitCode();
    result.out = QString::fromUtf8(program.readAllStandardOutput());
    result.errors = QString::fromUtf8(program.readAllStandardError());
    return result;
}

QString describe(const Run& run) {
    // The two outputs go in through one arg() call, which fills %4 and %5 in a single pass. With
    // chained calls, a "%5" inside the program's standard output would be taken for a placeholder
    // and replaced by the standard error text.
    return QStringLiteral("finished: %1, crashed: %2, exit code %3\nstdout: %4\nstderr: %5")
        .arg(run.finished)
        .arg(run.exitStatus == QProcess::CrashExit)
        .arg(run.exitCode)
        .arg(run.out, run.errors);
}

// The lines the program wrote on standard error, without Qt's notes about its own set-up.
QStringList linesOf(const QString& errors) {
    // Callers count these lines, so "QStandardPaths: ...\nvarnoke: ...\n" has to give exactly one.
    // Empty parts are skipped because the final line break would otherwise add an empty line.
    QStringList lines;
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QStringLiteral("QStandardPaths:")))
            lines << line;
    }
    return lines;
}

// No display of any kind and no platform chosen: an SSH session or a container. (Wine needs
// its display and keeps the locale in settings every program shares: both stay on Windows.)
QProcessEnvironment headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform inherited from whoever runs the tests, such as offscreen, would let the window
    // open and hide the missing display.
    environment.remove("QT_QPA_PLATFORM");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // LANGUAGE can outrank LC_ALL in the choice of message language, so it has to go for the
    // locale set below to decide.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE"})
        environment.remove(name);
    environment.insert("LC_ALL", "C.UTF-8");
#endif
    return environment;
}

// The environment in the locale; on Unix only, where each program takes its own from LC_ALL (Wine
// keeps one for every program it runs at the time).
QProcessEnvironment inLocale(QProcessEnvironment environment, const QString& locale) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    environment.insert("LC_ALL", locale);
#else
    (void)locale;
#endif
    return environment;
}

// The languages the messages are checked in: English, and Chinese where the test can choose it.
struct Language {
    const char* name;
    const char* locale;
    bool chinese;
};
constexpr Language kLanguages[] = {
    {"English", "C.UTF-8", false},
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    {"Chinese", "zh_CN.UTF-8", true},
#endif
};

// Keeps the fixed locale of headless() but gives the window a platform to open on, so a run here
// cannot fail for want of a display.
QProcessEnvironment offscreen() {
    QProcessEnvironment environment = headless();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

} // namespace

// Starts the built program itself, on the offscreen platform.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void quitsOnceShownOnlyWhenAsked_data();
    void quitsOnceShownOnlyWhenAsked();
    void saysWhatToInstallWhenNoFontHasChinese();
    void answersHelpAndVersionWithoutADisplay_data();
    void answersHelpAndVersionWithoutADisplay();
    void refusesWhatItDoesNotKnow_data();
    void refusesWhatItDoesNotKnow();
    void takesQtsOwnOptions_data();
    void takesQtsOwnOptions();
    void saysInOneLineThatThereIsNoDisplay_data();
    void saysInOneLineThatThereIsNoDisplay();
    void writesItsLineInTheTerminalsCharacters();
};

void ProgramStartTest::quitsOnceShownOnlyWhenAsked_data() {
    QTest::addColumn<QString>("value"); // empty: the variable is not set
    QTest::addColumn<bool>("quits");
    QTest::newRow("set to 1") << "1" << true;
    QTest::newRow("not set") << "" << false;
    // Being set is not enough: "0" and "yes" must leave the window open just as an unset variable
    // does.
    QTest::newRow("set to 0") << "0" << false;
    QTest::newRow("set to yes") << "yes" << false;
}

void ProgramStartTest::quitsOnceShownOnlyWhenAsked() {
    QFETCH(QString, value);
    QFETCH(bool, quits);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The variable may be set in the environment the tests run in, and the "not set" row would
    // then inherit it.
    environment.remove("VARNOKE_QUIT_WHEN_SHOWN");
    if (!value.isEmpty())
        environment.insert("VARNOKE_QUIT_WHEN_SHOWN", value);

    QProcess program;
    program.setProcessEnvironment(environment);
    // Text mode: on Windows the program's "\n" reaches us as "\r\n".
    program.start(QStringLiteral(VARNOKE_PROGRAM), {}, QIODevice::ReadWrite | QIODevice::Text);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    // Where the program should stay open, running into the timeout is the expected result, so each
    // of those rows takes the full 1.5 s. The 30 s are only an upper bound for a start that ends
    // by itself.
    const bool finished = program.waitForFinished(quits ? 30000 : 1500);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // The usual end for the rows that expect no quitting, since their program is still running
    // here.
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }

    QVERIFY2(finished == quits, qPrintable(QStringLiteral("finished: %1, exit code %2, stderr: %3")
                                               .arg(finished)
                                               .arg(program.exitCode())
                                               .arg(errors)));
    // The line belongs to the quitting mode: without the value "1" it must not appear, even with
    // the window open.
    QCOMPARE(errors.count(QStringLiteral("varnoke: window shown\n")), quits ? 1 : 0);
    if (quits) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
}

void ProgramStartTest::saysWhatToInstallWhenNoFontHasChinese() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("the machine without Chinese fonts is made by a fontconfig file, which only Qt's "
          "Unix font database reads");
#endif
    // The control run, with the machine's own fonts. It needs a font with Simplified Chinese
    // characters installed, as the warning itself contains the word "font" and would fail the
    // second check.
    const QString usual = startUntilShown(QProcessEnvironment::systemEnvironment());
    QVERIFY2(usual.contains(QStringLiteral("window shown")), qPrintable(usual));
    QVERIFY2(!usual.contains(QStringLiteral("font")), qPrintable(usual));

    // A machine with Latin fonts only: fontconfig is shown DejaVu and nothing else.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile config(dir.filePath("fonts.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The cache directory lies in the temporary directory as well, so the child's font cache stays
    // apart from the user's and is removed with it.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                "\"fonts.dtd\">\n<fontconfig><dir>/usr/share/fonts/truetype/"
                                "dejavu</dir><cachedir>%1</cachedir></fontconfig>\n")
                     .arg(dir.filePath("cache"))
                     .toUtf8());
    // Closing writes out the buffered text; the child must find the complete file when it starts.
    config.close();
    QProcessEnvironment latinOnly = QProcessEnvironment::systemEnvironment();
    // Takes the place of the system's main configuration file, so the font directories named there
    // are not searched.
    latinOnly.insert("FONTCONFIG_FILE", config.fileName());

    const QString errors = startUntilShown(latinOnly);
    QVERIFY2(errors.contains(QStringLiteral("window shown")), qPrintable(errors));
    QCOMPARE(errors.count(kNoChineseFont), 1);
    QCOMPARE(errors.count(QStringLiteral("varnoke: ")), 2); // the warning and "window shown"
}

void ProgramStartTest::answersHelpAndVersionWithoutADisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected"); // a line standard output holds
    const QString version = QStringLiteral("varnoke " VARNOKE_VERSION);
    for (const Language& language : kLanguages) {
        const QString summary =
            language.chinese ? QStringLiteral("在窗口中设计最佳增益角锥喇叭天线")
                             : QStringLiteral("Sizes an optimum-gain pyramidal horn antenna");
        const char* name = language.name;
        QTest::addRow("--help, in %s", name) << "--help" << language.locale << summary;
        QTest::addRow("-h, in %s", name) << "-h" << language.locale << "-v, --version";
        QTest::addRow("--version, in %s", name) << "--version" << language.locale << version;
        QTest::addRow("-v, in %s", name) << "-v" << language.locale << version;
    }
}

// Nothing but the answer, where no runtime folder is named either (an SSH session, a
// container): Qt's note that it made one up is no part of it.
void ProgramStartTest::answersHelpAndVersionWithoutADisplay() {
    QFETCH(QString, argument);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QProcessEnvironment environment = inLocale(headless(), locale);
    environment.remove("XDG_RUNTIME_DIR");
    const Run answered = run({argument}, environment);
    QVERIFY2(answered.finished && answered.exitStatus == QProcess::NormalExit &&
                 answered.exitCode == 0,
             qPrintable(describe(answered)));
    QVERIFY2(answered.out.split(u'\n').filter(expected).size() == 1,
             qPrintable(describe(answered)));
    QVERIFY2(answered.errors.isEmpty(), qPrintable(describe(answered)));
    if (argument.contains(u'v'))
        QCOMPARE(answered.out, expected + u'\n');
}

void ProgramStartTest::refusesWhatItDoesNotKnow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named"); // what the one line names, in quotes of the language
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("noDisplay"); // a part of the line that says there is none
    const struct {
        const char* name;
        QStringList arguments;
        const char* named;
    } cases[] = {
        {"a long option", {"--frequency"}, "--frequency"},
        {"a long option with a value", {"--a=22.86"}, "--a=22.86"},
        {"a short option", {"-x"}, "-x"},
        {"after a Qt option", {"-style", "fusion", "--bogus"}, "--bogus"},
        {"a Qt option without its value", {"-style"}, "-style"},
        {"an argument", {"22.86"}, "22.86"},
        {"after a Qt option's value", {"-qwindowtitle", "Horn", "22.86"}, "22.86"},
    };
    for (const auto& c : cases) {
        for (const Language& language : kLanguages) {
            QTest::addRow("%s, in %s", c.name, language.name)
                << c.arguments
                << (language.chinese ? QStringLiteral("“%1”") : QStringLiteral("'%1'")).arg(c.named)
                << language.locale
                << (language.chinese ? "没有可以打开窗口的显示器"
                                     : "no display to open the window on");
        }
    }
}

// Refused in one line where a display exists; where none exists, the same line and status,
// and then that there is no display.
void ProgramStartTest::refusesWhatItDoesNotKnow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(QString, locale);
    QFETCH(QString, noDisplay);
    const Run refused = run(arguments, inLocale(offscreen(), locale));
    QVERIFY2(refused.finished && refused.exitStatus == QProcess::NormalExit &&
                 refused.exitCode == 1,
             qPrintable(describe(refused)));
    const QStringList lines = linesOf(refused.errors);
    QVERIFY2(lines.size() == 1 && lines.front().startsWith(QStringLiteral("varnoke")) &&
                 lines.front().contains(named),
             qPrintable(describe(refused)));
    QVERIFY2(!refused.errors.contains(QStringLiteral("window shown")),
             qPrintable(describe(refused)));

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const Run alone = run(arguments, inLocale(headless(), locale));
    QVERIFY2(alone.finished && alone.exitStatus == QProcess::NormalExit &&
                 alone.exitCode == refused.exitCode,
             qPrintable(describe(alone)));
    const QStringList aloneLines = alone.errors.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(aloneLines.size() == 2 && aloneLines.front() == lines.front() &&
                 aloneLines.back().contains(noDisplay),
             qPrintable(describe(alone)));
#endif
}

void ProgramStartTest::takesQtsOwnOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("platformInEnvironment");
    // With no platform in the environment, the window can open only if the option itself reaches
    // Qt. Both spellings, with one dash and with two, must work.
    QTest::newRow("-platform, no display") << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("--platform, no display") << QStringList{"--platform", "offscreen"} << false;
    // These options do not choose a platform, so the environment has to.
    QTest::newRow("-style") << QStringList{"-style", "fusion"} << true;
    QTest::newRow("-reverse and -qwindowtitle")
        << QStringList{"-reverse", "-qwindowtitle", "Horn"} << true;
}

void ProgramStartTest::takesQtsOwnOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, platformInEnvironment);
    const Run started = run(arguments, platformInEnvironment ? offscreen() : headless());
    QVERIFY2(started.finished && started.exitStatus == QProcess::NormalExit &&
                 started.exitCode == 0 && started.errors.contains(QStringLiteral("window shown")),
             qPrintable(describe(started)));
}

void ProgramStartTest::saysInOneLineThatThereIsNoDisplay_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("display"); // empty: none named
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString english = QStringLiteral("varnoke-calc computes the same from the command line");
    const QString chinese = QStringLiteral("varnoke-calc 可在命令行中完成同样的计算");
    QTest::newRow("none, in English") << "C.UTF-8"
                                      << "" << QStringList{} << english;
    QTest::newRow("none, in Chinese") << "zh_CN.UTF-8"
                                      << "" << QStringList{} << chinese;
    QTest::newRow("none, in French: English") << "fr_FR.UTF-8"
                                              << "" << QStringList{} << english;
    // Qt's own options are no slip: only the display is missing.
    QTest::newRow("none, Qt's options")
        << "C.UTF-8"
        << "" << QStringList{"-style", "fusion", "--reverse", "-qwindowtitle", "Horn"} << english;
    QTest::newRow("none, X11's options")
        << "zh_CN.UTF-8"
        << "" << QStringList{"-geometry", "300x200", "-name", "horn", "-nograb"} << chinese;
    QTest::newRow("none, values in the option")
        << "C.UTF-8"
        << "" << QStringList{"-style=fusion", "--session=abc"} << english;
    // No X server listens there: the display refuses the connection.
    QTest::newRow("refused, in English") << "en_GB.UTF-8"
                                         << ":987" << QStringList{} << english;
    QTest::newRow("refused, in Chinese") << "zh_CN.UTF-8"
                                         << ":987" << QStringList{} << chinese;
}

void ProgramStartTest::saysInOneLineThatThereIsNoDisplay() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("Windows and macOS always have a display for a desktop program");
#endif
    QFETCH(QString, locale);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QProcessEnvironment environment = headless();
    environment.insert("LC_ALL", locale);
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    const Run refused = run(arguments, environment);
    // Status 1 and no abort: an abort is a crash, and a core dump where those are kept.
    QVERIFY2(refused.finished && refused.exitStatus == QProcess::NormalExit &&
                 refused.exitCode == 1,
             qPrintable(describe(refused)));
    const QStringList lines = linesOf(refused.errors);
    QVERIFY2(lines.size() == 1 && lines.front().contains(expected), qPrintable(describe(refused)));
    if (!display.isEmpty())
        QVERIFY2(lines.front().contains(display), qPrintable(describe(refused)));
    QVERIFY2(!refused.errors.contains(QStringLiteral("Reinstalling")),
             qPrintable(describe(refused)));
}

// Under a GB18030 or GB2312 locale the refusal and the help reach the terminal in its
// characters: the bytes of the UTF-8 terminal's, converted (zh_CN alone is GB2312 in glibc,
// whether the locale is made here or not).
void ProgramStartTest::writesItsLineInTheTerminalsCharacters() {
#ifdef Q_OS_WIN
    QSKIP("Windows' console takes UTF-16 whatever its code page");
#else
    const auto said = [](const QString& locale, const QString& argument) {
        QProcessEnvironment environment = offscreen();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"})
            environment.remove(name);
        environment.insert("LANG", locale);
        environment.insert("VARNOKE_QUIT_WHEN_SHOWN", "1");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VARNOKE_PROGRAM), {argument});
        program.waitForFinished(30000);
        return program.readAllStandardOutput() + program.readAllStandardError();
    };
    for (const QString& argument : {QStringLiteral("--bogus"), QStringLiteral("--help")}) {
        const QByteArray utf8 = said(QStringLiteral("zh_CN.UTF-8"), argument);
        const QByteArray gb = said(QStringLiteral("zh_CN"), argument);
        // 未知 in the refusal, 用法 in the help.
        QVERIFY2(utf8.contains("\xE6\x9C\xAA\xE7\x9F\xA5") ||
                     utf8.contains("\xE7\x94\xA8\xE6\xB3\x95"),
                 utf8.constData());
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "GB18030"});
        if (!iconv.waitForStarted())
            QSKIP("iconv is not installed");
        iconv.write(utf8);
        iconv.closeWriteChannel();
        QVERIFY(iconv.waitForFinished(30000));
        QCOMPARE(gb, iconv.readAllStandardOutput());
    }
#endif
}

// Creates no GUI application in the test process, so the tests themselves need no display; only
// the child opens a window.
QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"

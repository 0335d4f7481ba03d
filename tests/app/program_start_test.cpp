#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    if (!program.waitForStarted() || !program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return QStringLiteral("<did not run to its window>");
    }
    return QString::fromLocal8Bit(program.readAllStandardError());
}

} // namespace

// Starts the built program itself, on the offscreen platform.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void quitsOnceShownOnlyWhenAsked_data();
    void quitsOnceShownOnlyWhenAsked();
    void saysWhatToInstallWhenNoFontHasChinese();
};

void ProgramStartTest::quitsOnceShownOnlyWhenAsked_data() {
    QTest::addColumn<QString>("value"); // empty: the variable is not set
    QTest::addColumn<bool>("quits");
    QTest::newRow("set to 1") << "1" << true;
    QTest::newRow("not set") << "" << false;
    QTest::newRow("set to 0") << "0" << false;
    QTest::newRow("set to yes") << "yes" << false;
}

void ProgramStartTest::quitsOnceShownOnlyWhenAsked() {
    QFETCH(QString, value);
    QFETCH(bool, quits);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VARNOKE_QUIT_WHEN_SHOWN");
    if (!value.isEmpty())
        environment.insert("VARNOKE_QUIT_WHEN_SHOWN", value);

    QProcess program;
    program.setProcessEnvironment(environment);
    // Text mode: on Windows the program's "\n" reaches us as "\r\n".
    program.start(QStringLiteral(VARNOKE_PROGRAM), {}, QIODevice::ReadWrite | QIODevice::Text);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    const bool finished = program.waitForFinished(quits ? 30000 : 1500);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }

    QVERIFY2(finished == quits, qPrintable(QStringLiteral("finished: %1, exit code %2, stderr: %3")
                                               .arg(finished)
                                               .arg(program.exitCode())
                                               .arg(errors)));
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
    const QString usual = startUntilShown(QProcessEnvironment::systemEnvironment());
    QVERIFY2(usual.contains(QStringLiteral("window shown")), qPrintable(usual));
    QVERIFY2(!usual.contains(QStringLiteral("font")), qPrintable(usual));

    // A machine with Latin fonts only: fontconfig is shown DejaVu and nothing else.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile config(dir.filePath("fonts.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                "\"fonts.dtd\">\n<fontconfig><dir>/usr/share/fonts/truetype/"
                                "dejavu</dir><cachedir>%1</cachedir></fontconfig>\n")
                     .arg(dir.filePath("cache"))
                     .toUtf8());
    config.close();
    QProcessEnvironment latinOnly = QProcessEnvironment::systemEnvironment();
    latinOnly.insert("FONTCONFIG_FILE", config.fileName());

    const QString errors = startUntilShown(latinOnly);
    QVERIFY2(errors.contains(QStringLiteral("window shown")), qPrintable(errors));
    QCOMPARE(errors.count(kNoChineseFont), 1);
    QCOMPARE(errors.count(QStringLiteral("varnoke: ")), 2); // the warning and "window shown"
}

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"

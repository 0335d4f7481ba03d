#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Starts the built program itself, on the offscreen platform.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void quitsOnceShownOnlyWhenAsked_data();
    void quitsOnceShownOnlyWhenAsked();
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

    QCOMPARE(finished, quits);
    QCOMPARE(errors.count(QStringLiteral("varnoke: window shown\n")), quits ? 1 : 0);
    if (quits) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"

// varnoke-calc --locale and the window must write numbers alike: for every locale Qt knows, the
// conventions the program takes from ICU equal those the window takes from QLocale.
#include "tables/icu_locale.h"
#include "ui/locale_conventions.h"

#include <QLocale>
#include <QSet>
#include <QTest>

using varnoke::NumberConventions;

namespace {

QString described(const NumberConventions& c) {
    const auto codes = [](const std::string& text) {
        QStringList units;
        for (char32_t u : QString::fromStdString(text).toUcs4()) {
            units << QStringLiteral("U+%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        }
        return units.join(' ');
    };
    return QStringLiteral("decimal %1, group %2, zero %3, sizes %4/%5")
        .arg(codes(c.decimalSeparator), codes(c.groupSeparator), codes(c.zeroDigit))
        .arg(c.primaryGroupSize)
        .arg(c.secondaryGroupSize);
}

} // namespace

class ProgramLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void sameConventionsAsTheWindow_data();
    void sameConventionsAsTheWindow();
    void everyLocaleQtKnows();
};

// The locales users asked about, each by the name LANG carries.
void ProgramLocaleTest::sameConventionsAsTheWindow_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8", "fa_IR.UTF-8",
                             "hi_IN.UTF-8", "en_IN.UTF-8", "bn_BD.UTF-8", "zh_CN.UTF-8",
                             "en_US.UTF-8", "pl_PL.UTF-8", "de_CH.UTF-8", "C", "C.UTF-8"}) {
        QTest::newRow(name) << name;
    }
}

void ProgramLocaleTest::sameConventionsAsTheWindow() {
    QFETCH(QString, name);
    const std::optional<NumberConventions> program =
        varnoke::tables::icuNumberConventions(name.toStdString());
    QVERIFY(program.has_value());
    // QLocale reads a POSIX name as QLocale::system() reads LANG.
    const NumberConventions window = varnoke::numberConventions(QLocale(name.section('.', 0, 0)));
    QCOMPARE(described(*program), described(window));
}

// Locales whose CLDR data differ between the ICU and the Qt this was last checked with (ICU 72,
// Qt 6.4.2): minority languages that CLDR keeps at its lowest coverage, where the two libraries
// resolve the inherited data differently. Listed so that any other difference fails, and so
// that a listed one that no longer differs fails too and is taken off.
const QSet<QString> kKnownDifferences = {"nds_DE", "nds_NL", "cv_RU"};

void ProgramLocaleTest::everyLocaleQtKnows() {
    QSet<QString> names;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        names.insert(locale.name());
    }
    QStringList differing;
    int compared = 0;
    for (const QString& name : names) {
        const std::optional<NumberConventions> program =
            varnoke::tables::icuNumberConventions(name.toStdString());
        if (!program) {
            continue; // a language ICU has no data for: --locale refuses it
        }
        ++compared;
        const QString window = described(varnoke::numberConventions(QLocale(name)));
        const bool differs = described(*program) != window;
        if (differs != kKnownDifferences.contains(name)) {
            differing << name + ": program " + described(*program) + "; window " + window;
        }
    }
    qInfo("%d locales compared", compared);
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join('\n')));
    QVERIFY(compared > 100);
}

QTEST_GUILESS_MAIN(ProgramLocaleTest)
#include "program_locale_test.moc"

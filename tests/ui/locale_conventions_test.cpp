// Numbers as people type them in real locales: the conventions come from QLocale for each
// locale name, exactly as the window builds them from the system locale, and the core reads
// the text with them.
#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "tests/calc/recording_view.h"
#include "ui/locale_conventions.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using varnoke::FieldId;
using varnoke::NumberConventions;

namespace {

// Stands for a text that is not a number and gets its field's warning.
constexpr double kWarns = std::numeric_limits<double>::quiet_NaN();

const QStringList kWorkedResults = {
    "135",    "104.022840396592", "202.5",           "180.345855402915",
    "168.21", "1.08627103856706", "162.731321095759"};

// The text for a row name, with its line breaks shown.
QByteArray visible(const char* text) {
    return QByteArray(text).replace("\r", "\\r").replace("\n", "\\n");
}

} // namespace

class LocaleConventionsTest : public QObject {
    Q_OBJECT

private slots:
    void conventionsOfTheLocale_data();
    void conventionsOfTheLocale();
    void readsTypedNumbers_data();
    void readsTypedNumbers();
    void workedExampleInEveryForm_data();
    void workedExampleInEveryForm();
};

void LocaleConventionsTest::conventionsOfTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("secondary");

    QTest::newRow("zh_CN") << "zh_CN"
                           << "."
                           << ","
                           << "0" << 3 << 3;
    QTest::newRow("en_IN") << "en_IN"
                           << "."
                           << ","
                           << "0" << 3 << 2;
    QTest::newRow("bn_BD") << "bn_BD"
                           << "."
                           << ","
                           << "০" << 3 << 2;
    QTest::newRow("ar_EG") << "ar_EG"
                           << "٫"
                           << "٬"
                           << "٠" << 3 << 3;
    QTest::newRow("fr_FR") << "fr_FR"
                           << ","
                           << "\u202F"
                           << "0" << 3 << 3;
    // Polish writes no separator in a four-digit number; the sizes must not come from that.
    QTest::newRow("pl_PL") << "pl_PL"
                           << ","
                           << "\u00A0"
                           << "0" << 3 << 3;
    // The C locale omits group separators when it writes, but accepts them when it reads.
    QTest::newRow("C") << "C"
                       << "."
                       << ","
                       << "0" << 3 << 3;
}

void LocaleConventionsTest::conventionsOfTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, decimal);
    QFETCH(QString, group);
    QFETCH(QString, zero);
    QFETCH(int, primary);
    QFETCH(int, secondary);

    const NumberConventions conventions = varnoke::numberConventions(QLocale(locale));
    QCOMPARE(QString::fromStdString(conventions.decimalSeparator), decimal);
    QCOMPARE(QString::fromStdString(conventions.groupSeparator), group);
    QCOMPARE(QString::fromStdString(conventions.zeroDigit), zero);
    QCOMPARE(conventions.primaryGroupSize, primary);
    QCOMPARE(conventions.secondaryGroupSize, secondary);
}

void LocaleConventionsTest::readsTypedNumbers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const auto row = [](const char* locale, const char* text, double expected) {
        QTest::addRow("%s \"%s\"", locale, visible(text).constData())
            << locale << QString::fromUtf8(text) << expected;
    };
    // Chinese input methods in full-width mode, Chinese punctuation, pasted spreadsheet cells.
    row("zh_CN", "２２．８６", 22.86);
    row("zh_CN", "１００", 100);
    row("zh_CN", "22。86", 22.86);
    row("zh_CN", "２２。８６", 22.86);
    row("zh_CN", "－１．５Ｅ＋２", -150);
    row("zh_CN", "１，０００", 1000);
    row("zh_CN", "\u3000１０\u3000", 10);
    row("zh_CN", "22.86\n", 22.86);
    row("zh_CN", "10.16\r\n", 10.16);
    row("zh_CN", "1,234,567.5", 1234567.5);
    row("zh_CN", "10GHz", kWarns);
    row("zh_CN", "１０ＧＨｚ", kWarns);
    row("zh_CN", "1,00", kWarns);
    row("zh_CN", "1,5", kWarns);
    row("zh_CN", "１，５", kWarns);
    row("zh_CN", "1e999", kWarns);
    row("zh_CN", "", kWarns);
    row("zh_CN", "\u3000", kWarns);
    row("zh_CN", "12,34,567", kWarns);
    row("zh_CN", "1 000", kWarns);
    row("zh_CN", "1\n0", kWarns);
    // English: as before, plus the full-width forms and the ideographic full stop.
    row("en_US", "1,234,567.5", 1234567.5);
    row("en_US", "22。86", 22.86);
    row("en_US", "1,00", kWarns);
    row("en_US", "1,5", kWarns);
    row("en_US", "10GHz", kWarns);
    row("en_US", "٢٢", kWarns);
    // German: the full-width comma is the decimal separator there, "。" is not.
    row("de_DE", "22,86", 22.86);
    row("de_DE", "1.000,5", 1000.5);
    row("de_DE", "1,00", 1);
    row("de_DE", "２２，８６", 22.86);
    row("de_DE", "１．０００", 1000);
    row("de_DE", "22.86", kWarns);
    row("de_DE", "22。86", kWarns);
    row("de_DE", "1 000,5", kWarns);
    // French groups with U+202F, which no keyboard has: any space will do.
    row("fr_FR", "1 000,5", 1000.5);
    row("fr_FR", "1\u00A0000,5", 1000.5);
    row("fr_FR", "1\u202F000,5", 1000.5);
    row("fr_FR", "1 000 000", 1000000);
    row("fr_FR", "1 00,5", kWarns);
    row("fr_FR", "22.86", kWarns);
    // Swiss German groups with a right single quotation mark.
    row("de_CH", "1’234.5", 1234.5);
    row("de_CH", "22。86", 22.86);
    row("de_CH", "1,234.5", kWarns);
    // Indian English groups in twos before the last three.
    row("en_IN", "12,34,567.5", 1234567.5);
    row("en_IN", "1,00,000", 100000);
    row("en_IN", "1,234,567", 1234567);
    row("en_IN", "123,45,678", kWarns);
    row("en_IN", "1,00", kWarns);
    // Arabic and Persian: native digits, their own separators or an ASCII point.
    row("ar_EG", "٢٢٫٨٦", 22.86);
    row("ar_EG", "22.86", 22.86);
    row("ar_EG", "22٫86", 22.86);
    row("ar_EG", "٢٢.٨٦", 22.86);
    row("ar_EG", "١٬٠٠٠٫٥", 1000.5);
    row("ar_EG", "1٬000", 1000);
    row("ar_EG", "1,000", kWarns);
    row("ar_EG", "١e٩٩٩", kWarns);
    row("ar_EG", "10GHz", kWarns);
    row("fa_IR", "۲۲٫۸۶", 22.86);
    row("fa_IR", "22.86", 22.86);
    row("fa_IR", "۱٬۰۰۰", 1000);
    row("fa_IR", "۱۰ ۰", kWarns);
    // Bengali digits with Indian grouping.
    row("bn_BD", "১০০", 100);
    row("bn_BD", "২২.৮৬", 22.86);
    row("bn_BD", "১,২৩,৪৫৬.৫", 123456.5);
    row("bn_BD", "1০", 10);
    row("bn_BD", "১,০০", kWarns);
}

void LocaleConventionsTest::readsTypedNumbers() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, expected);

    const NumberConventions conventions = varnoke::numberConventions(QLocale(locale));
    const std::optional<double> value = varnoke::readNumericText(text.toStdString(), conventions);
    QCOMPARE(varnoke::isNumericText(text.toStdString(), conventions), value.has_value());
    if (std::isnan(expected)) {
        QVERIFY2(!value, qPrintable(QString::number(value.value_or(0), 'g', 17)));
        return;
    }
    QVERIFY(value);
    QCOMPARE(*value, expected);
    // What the program writes for it reads back the same in the same locale.
    const std::string written = varnoke::formatNumber(*value, conventions);
    QCOMPARE(varnoke::readNumericText(written, conventions), value);
}

void LocaleConventionsTest::workedExampleInEveryForm_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("inputs");

    const auto row = [](const char* name, const char* locale, QStringList inputs) {
        QTest::newRow(name) << locale << inputs;
    };
    row("zh_CN full-width", "zh_CN", {"２２．８６", "１０．１６", "１０", "１００"});
    row("zh_CN full stops", "zh_CN", {"22。86", "１０。１６", "1e1", "１Ｅ２"});
    row("zh_CN pasted lines", "zh_CN", {"22.86\n", "10.16\r\n", "\u300010\u3000", "100\r"});
    row("en_US full-width", "en_US", {"２２．８６", "10.16", "１０", "100"});
    row("de_DE full-width", "de_DE", {"２２，８６", "10,16", "１０", "１．０００e-1"});
    row("fr_FR spaces", "fr_FR", {"22,86", "10,16", "10", "1 000e-1"});
    row("de_CH apostrophe", "de_CH", {"22.86", "10。16", "10", "1’000e-1"});
    row("en_IN groups", "en_IN", {"22.86", "10.16", "10", "1,00,000e-3"});
    row("ar_EG native digits", "ar_EG", {"٢٢٫٨٦", "١٠٫١٦", "١٠", "١٠٠"});
    row("ar_EG ASCII point", "ar_EG", {"22.86", "١٠.١٦", "10", "١٠٠"});
    row("fa_IR native digits", "fa_IR", {"۲۲٫۸۶", "۱۰.۱۶", "۱۰", "۱۰۰"});
    row("bn_BD native digits", "bn_BD", {"২২.৮৬", "১০.১৬", "১০", "১,০০,০০০e-৩"});
}

void LocaleConventionsTest::workedExampleInEveryForm() {
    QFETCH(QString, locale);
    QFETCH(QStringList, inputs);

    const NumberConventions conventions = varnoke::numberConventions(QLocale(locale));
    varnoke::RecordingView view;
    view.setInputs(inputs[0].toStdString(), inputs[1].toStdString(), inputs[2].toStdString(),
                   inputs[3].toStdString());
    varnoke::runCalculation(view, conventions);

    const QString decimal = QString::fromStdString(conventions.decimalSeparator);
    QStringList written;
    QStringList expected;
    for (const varnoke::RecordingView::Call& call :
         view.callsOf(varnoke::RecordingView::CallKind::Write)) {
        written << QString::fromStdString(call.text);
    }
    for (QString result : kWorkedResults) {
        expected << result.replace(u'.', decimal);
    }
    QCOMPARE(written, expected);
}

QTEST_GUILESS_MAIN(LocaleConventionsTest)
#include "locale_conventions_test.moc"

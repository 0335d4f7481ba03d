#include "ui/locale_conventions.h"

#include <QLocale>
#include <QStringList>

namespace varnoke {
namespace {

int digitCount(const QString& group) {
    int count = 0;
    for (char32_t c : group.toUcs4()) {
        count += QChar::isDigit(c) ? 1 : 0;
    }
    return count;
}

// Qt has no getter for the group sizes, so they are read off a number it writes: the last
// group has the primary size, the one before it the secondary ("1,23,45,67,890" in Indian
// English). Ten digits are enough for three groups in every locale Qt knows.
void readGroupSizes(const QLocale& locale, NumberConventions& conventions) {
    QLocale grouping = locale;
    grouping.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale omits separators
    const QStringList groups =
        grouping.toString(Q_INT64_C(1234567890)).split(grouping.groupSeparator());
    if (groups.size() < 2) {
        return;
    }
    conventions.primaryGroupSize = digitCount(groups.last());
    conventions.secondaryGroupSize =
        groups.size() >= 3 ? digitCount(groups[groups.size() - 2]) : conventions.primaryGroupSize;
}

} // namespace

NumberConventions numberConventions(const QLocale& locale) {
    NumberConventions conventions;
    conventions.decimalSeparator = locale.decimalPoint().toStdString();
    conventions.groupSeparator = locale.groupSeparator().toStdString();
    conventions.zeroDigit = locale.zeroDigit().toStdString();
    readGroupSizes(locale, conventions);
    return conventions;
}

} // namespace varnoke

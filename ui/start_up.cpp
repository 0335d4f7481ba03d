#include "ui/start_up.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace varnoke {

QTranslator* installQtTranslation(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase alone: the meta catalogue "qt" would also load the translations of modules we do
    // not use.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        return translator;
    }
    delete translator;
    return nullptr;
}

bool warnWhenNoChineseFont() {
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        return false;
    std::fputs("varnoke: no installed font has Simplified Chinese characters, so the window's "
               "texts show as boxes; install one, such as the Debian package fonts-noto-cjk\n",
               stderr);
    return true;
}

} // namespace varnoke

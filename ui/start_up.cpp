#include "ui/start_up.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

namespace varnoke {

QTranslator* installQtTranslation(const QLocale& locale) {
    // Qt's own folder where Qt is installed system-wide (Linux); the program's translations
    // folder where Qt ships beside the program (Windows, macOS bundles).
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/translations")};
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        // qtbase alone: the meta catalogue "qt" would also load the translations of modules we
        // do not use.
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            return translator;
        }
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

#include "ui/credit_link.h"

#include "ui/settings.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace varnoke {

void openCreditPage() {
    // On Windows this is the shell's "open" with a normal show mode.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(settings::creditPageUrl)));
}

} // namespace varnoke

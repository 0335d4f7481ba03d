#include "ui/app_icon.h"

#include <QString>

namespace varnoke {

QIcon eyeIcon() {
    // QIcon::addFile decodes each PNG at once, so the icon is made once and shared. PNGs rather
    // than the .ico: PNG support is built into Qt, the .ico reader is a plugin. The window's two
    // sizes only: decoding the four larger ones as well cost start-up more than the rest of the
    // icon (they are for the installed icon theme, which desktops take the larger icons from).
    static const QIcon icon = [] {
        static constexpr int kSizes[] = {16, 32};
        QIcon made;
        for (const int size : kSizes)
            made.addFile(QStringLiteral(":/assets/eye-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

} // namespace varnoke

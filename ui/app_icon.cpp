#include "ui/app_icon.h"

#include <QString>

namespace varnoke {

QIcon eyeIcon() {
    // QIcon::addFile decodes each PNG at once, so the icon is made once and shared. PNGs rather
    // than the .ico: PNG support is built into Qt, the .ico reader is a plugin. 128 and 256 pixels
    // are for the installed icon theme; a window icon never needs them.
    static const QIcon icon = [] {
        static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};
        QIcon made;
        for (const int size : kSizes)
            made.addFile(QStringLiteral(":/assets/eye-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

} // namespace varnoke

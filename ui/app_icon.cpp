#include "ui/app_icon.h"

#include <QString>

namespace varnoke {

QIcon eyeIcon() {
    // PNGs rather than the .ico: PNG support is built into Qt, the .ico reader is a plugin.
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (const int size : kSizes)
        icon.addFile(QStringLiteral(":/assets/eye-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace varnoke

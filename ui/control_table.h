#pragma once

// The control table with the Qt types the window builds it with.

#include "ui/control_rows.h"

#include <QRect>
#include <QString>

#include <string_view>

namespace varnoke::layout {

inline QRect toPixels(const TwipsRect& r) {
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
            r.height / kTwipsPerPixel};
}

inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace varnoke::layout

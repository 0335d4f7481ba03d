#pragma once

#include <QIcon>

namespace varnoke {

// The eye: the window's and the application's icon, in every size the resources carry.
QIcon eyeIcon();

} // namespace varnoke

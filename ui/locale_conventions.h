#pragma once

#include "calc/conversions.h"

class QLocale;

namespace varnoke {

// How numbers are written in a Qt locale, in the terms the calculation core takes.
NumberConventions numberConventions(const QLocale& locale);

} // namespace varnoke

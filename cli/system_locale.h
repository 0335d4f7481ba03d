#pragma once

#include "calc/conversions.h"

namespace varnoke::cli {

// How the user's locale writes numbers: LC_ALL, LC_NUMERIC and LANG on POSIX systems, the
// user's regional settings on Windows. Changes no process-wide state. Throws LocaleError when
// the locale named there is not installed or does not write its separators in UTF-8.
NumberConventions systemNumberConventions();

// The group sizes of a POSIX grouping string ("\3\3", "\3\2"; CHAR_MAX or nothing ends the
// grouping), applied to conventions.
void applyPosixGrouping(std::string_view grouping, NumberConventions& conventions);

} // namespace varnoke::cli

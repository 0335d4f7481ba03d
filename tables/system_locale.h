#pragma once

#include "calc/conversions.h"
#include "i18n/messages.h"

namespace varnoke::tables {

// Why the system locale's conventions cannot be used.
class LocaleError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// How the user's locale writes numbers, as the window writes them: on POSIX systems the CLDR
// data (through ICU) of the locale LC_ALL, LC_NUMERIC or LANG names, on Windows the user's
// regional settings, which Qt reads there too. Changes no process-wide state. Throws
// LocaleError for a locale that has no data.
NumberConventions systemNumberConventions();

// The group sizes of a POSIX grouping string ("\3\3", "\3\2"; CHAR_MAX or nothing ends the
// grouping), applied to conventions.
void applyPosixGrouping(std::string_view grouping, NumberConventions& conventions);

} // namespace varnoke::tables

#pragma once

#include "calc/conversions.h"

#include <optional>
#include <string_view>

namespace varnoke::tables {

// How a locale writes numbers in the CLDR data the window's Qt is built from, read through ICU:
// decimal and group separators, group sizes and digit zero, for a POSIX locale name
// ("de_DE.UTF-8", "sr_RS@latin", "C"). Nothing when ICU has no data for the locale's language.
std::optional<NumberConventions> icuNumberConventions(std::string_view localeName);

} // namespace varnoke::tables

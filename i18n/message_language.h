#pragma once

#include <string>
#include <string_view>

namespace varnoke {

// The language the user reads messages in, as the window picks it: on POSIX systems the locale
// LC_ALL, LC_MESSAGES or LANG names (the first one set), on Windows the user's display
// language. The ISO 639 code in lower case, "zh" or "en" or another; "" for the C and POSIX
// locales and when nothing is set.
std::string messageLanguage();

// The language part of a POSIX locale name: "zh" for "zh_CN.UTF-8" or "zh_TW@radical", "" for
// "C", "C.UTF-8" and "POSIX".
std::string languageOfLocaleName(std::string_view name);

} // namespace varnoke

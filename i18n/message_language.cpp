/*
 * Turns the user's language setting into a bare lower-case code: the platform's messageLanguage
 * fetches a locale name and languageOfLocaleName cuts it down.
 */
#include "i18n/message_language.h"

#include <cctype>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace varnoke {

std::string languageOfLocaleName(std::string_view name) {
    // With no separator, end is npos and substr keeps the whole name. The hyphen serves Windows
    // names: "zh-CN" gives "zh".
    const std::size_t end = name.find_first_of("_.@-");
    std::string language(name.substr(0, end));
    for (char& c : language) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language == "c" || language == "posix") {
        return {};
    }
    return language;
}

#ifdef _WIN32

std::string messageLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) <= 0) {
        return {};
    }
    std::string narrow;
    for (const wchar_t* c = name; *c != L'\0' && *c < 0x80; ++c) {
        narrow.push_back(static_cast<char>(*c));
    }
    return languageOfLocaleName(narrow);
}

#else

std::string messageLanguage() {
    // An empty variable counts as unset, but the first non-empty one decides: LC_ALL=C gives ""
    // even when LANG is zh_CN.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return languageOfLocaleName(value);
        }
    }
    return {};
}

#endif

} // namespace varnoke

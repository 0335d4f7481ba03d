#include "i18n/system_reason.h"

#include "i18n/message_language.h"
#include "i18n/messages.h"

#include <cstring>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>
#else
#include <cstdlib>
#include <locale.h>
#endif

namespace varnoke {

#ifdef _WIN32

// The C runtime's texts are English only; the system's own for the error the runtime met
// (_doserrno) come in the user's language from FormatMessage, where Windows has that language.
std::string systemReason(int error) {
    const unsigned long code = _doserrno;
    if (code != 0 && !activeMessageLanguage().empty()) {
        const LANGID chinese = MAKELANGID(LANG_CHINESE_SIMPLIFIED, SUBLANG_CHINESE_SIMPLIFIED);
        wchar_t* text = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, chinese, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length > 0 && text != nullptr) {
            std::wstring_view wide(text, length);
            // FormatMessage ends its text with a line break.
            while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) {
                wide.remove_suffix(1);
            }
            const int bytes =
                WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
            if (bytes > 0) {
                WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    utf8.data(), bytes, nullptr, nullptr);
            }
            LocalFree(text);
            if (!utf8.empty()) {
                return utf8;
            }
        }
    }
    return std::strerror(error);
}

#else

namespace {

// The locales whose messages might hold the language's translation, best first: the one the
// user names, then the language's usual ones in UTF-8.
std::vector<std::string> messageLocales(std::string_view language) {
    std::vector<std::string> names;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            if (languageOfLocaleName(value) == language) {
                names.emplace_back(value);
            }
            break;
        }
    }
    if (language == "zh") {
        names.insert(names.end(), {"zh_CN.UTF-8", "zh_CN.utf8", "zh_CN.GB18030", "zh_CN"});
    }
    return names;
}

} // namespace

std::string systemReason(int error) {
    const std::string_view language = activeMessageLanguage();
    if (!language.empty()) {
        for (const std::string& name : messageLocales(language)) {
            locale_t messages = newlocale(LC_MESSAGES_MASK, name.c_str(), static_cast<locale_t>(0));
            if (messages == static_cast<locale_t>(0)) {
                continue;
            }
            // The translation comes in the characters of the locale's LC_CTYPE: UTF-8's.
            locale_t both = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
            if (both == static_cast<locale_t>(0)) {
                freelocale(messages);
                break;
            }
            std::string text = strerror_l(error, both);
            freelocale(both);
            return text;
        }
    }
    locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (plain == static_cast<locale_t>(0)) {
        return std::strerror(error);
    }
    std::string text = strerror_l(error, plain);
    freelocale(plain);
    return text;
}

#endif

} // namespace varnoke

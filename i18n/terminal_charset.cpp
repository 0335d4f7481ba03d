/*
 * Decides whether terminal output should be GB18030, first from the C library's locale and, if
 * that cannot be opened, from the name in the environment.
 */
#include "i18n/terminal_charset.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>
#endif

namespace varnoke {

#if defined(_WIN32) || defined(__EMSCRIPTEN__)

bool terminalReadsGb18030() {
    return false;
}

#else

namespace {

// Charset names fold by ASCII alone: the C library's tolower would follow the locale.
bool isGbCharset(std::string_view name) {
    // Drops hyphens and underscores, so "EUC-CN" and "euc_cn" both become "euccn".
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_') {
            continue;
        }
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded == "gb18030" || folded == "gbk" || folded == "gb2312" || folded == "euccn" ||
           folded == "cp936";
}

} // namespace

bool terminalReadsGb18030() {
    // The empty name makes newlocale take the locale from the environment, without changing the
    // process's own.
    if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        user != static_cast<locale_t>(0)) {
        // Compared before freelocale, since the returned string may belong to the locale.
        const bool gb = isGbCharset(nl_langinfo_l(CODESET, user));
        freelocale(user);
        return gb;
    }
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string_view name = value;
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) {
            const std::string_view territory = name.substr(0, name.find('@'));
            return territory == "zh_CN" || territory == "zh_SG";
        }
        // Takes what lies between the dot and any "@": in "zh_CN.GB18030@x" the dot is at 5 and
        // the "@" at 13, so 7 characters remain. Without "@" the count is huge and substr stops at
        // the end.
        return isGbCharset(name.substr(dot + 1, name.find('@', dot) - dot - 1));
    }
    return false;
}

#endif

} // namespace varnoke

#include "ui/standard_error.h"

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <cctype>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

namespace varnoke {
namespace {

#ifndef _WIN32
bool isGbCharset(const std::string& name) {
    std::string folded;
    for (const char c : name) {
        if (c != '-' && c != '_') {
            folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return folded == "gb18030" || folded == "gbk" || folded == "gb2312" || folded == "euccn";
}

// The locale's own character set where the C library has it, else the one its name gives
// (glibc's zh_CN alone is GB2312).
bool terminalReadsGb18030() {
    if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        user != static_cast<locale_t>(0)) {
        const bool gb = isGbCharset(nl_langinfo_l(CODESET, user));
        freelocale(user);
        return gb;
    }
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string name = value;
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) {
            const std::string territory = name.substr(0, name.find('@'));
            return territory == "zh_CN" || territory == "zh_SG";
        }
        return isGbCharset(name.substr(dot + 1, name.find('@', dot) - dot - 1));
    }
    return false;
}

std::string inGb18030(const std::string& utf8) {
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return utf8;
    }
    std::string out(4 * utf8.size() + 4, '\0');
    char* in = const_cast<char*>(utf8.data()); // iconv's interface; it does not write
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const bool done = iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!done) {
        return utf8;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}
#endif

} // namespace

void writeTerminalText(std::FILE* stream, const QString& text) {
    std::string bytes = text.toStdString();
#ifndef _WIN32
    static const bool gb18030 = terminalReadsGb18030();
    if (gb18030) {
        bytes = inGb18030(bytes);
    }
#endif
    std::fputs(bytes.c_str(), stream);
    std::fflush(stream);
}

void writeErrorLine(const QString& line) {
    writeTerminalText(stderr, line + u'\n');
}

} // namespace varnoke

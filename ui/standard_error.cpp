/*
 * Turns Qt text into UTF-8 bytes, re-encodes them where the terminal reads GB18030, then writes
 * and flushes them; on Windows the bytes stay UTF-8.
 */
#include "ui/standard_error.h"

#include "i18n/terminal_charset.h"

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace varnoke {
namespace {

#ifndef _WIN32
std::string inGb18030(const std::string& utf8) {
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return utf8;
    }
    // Cannot run short: a GB18030 character takes at most four bytes and a UTF-8 one at least one,
    // so a three-byte character gets 16 bytes of room.
    std::string out(4 * utf8.size() + 4, '\0');
    char* in = const_cast<char*>(utf8.data()); // iconv's interface; it does not write
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const bool done = iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!done) {
        // Drops any partly converted output, so the caller gets the whole text in UTF-8 instead.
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
    // Asked once, at the first write; later locale changes have no effect.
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

#pragma once

namespace varnoke {

// Whether the user's terminal reads GB18030 rather than UTF-8: the locale's own character set
// where the C library has the locale (LC_ALL, LC_CTYPE or LANG, the first one set), else the
// one its name gives (glibc's zh_CN alone is GB2312). GB18030, GBK, GB2312 and their aliases
// count. Always false on Windows, whose console takes UTF-16, and in the page.
bool terminalReadsGb18030();

} // namespace varnoke

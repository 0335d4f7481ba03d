#pragma once

#include <QString>

namespace varnoke {

// Writes one line to standard error in the terminal's characters: GB18030 under a GB18030, GBK
// or GB2312 locale (LC_ALL, LC_CTYPE or LANG), UTF-8 otherwise, as varnoke-calc writes.
void writeErrorLine(const QString& line);

} // namespace varnoke

#pragma once

#include <QString>

namespace varnoke {

#include <cstdio>

// Writes text to a standard stream in the terminal's characters: GB18030 under a GB18030, GBK
// or GB2312 locale (LC_ALL, LC_CTYPE or LANG), UTF-8 otherwise, as varnoke-calc writes.
void writeTerminalText(std::FILE* stream, const QString& text);

// One line of it to standard error.
void writeErrorLine(const QString& line);

} // namespace varnoke

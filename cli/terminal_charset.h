#pragma once

#include "tables/io.h"

#include <memory>
#include <string_view>

namespace varnoke::cli {

// The characters the user's terminal reads, from the locale's LC_CTYPE (LC_ALL, LC_CTYPE or
// LANG, the first one set): GB18030 under a GB18030, GBK or GB2312 locale (zh_CN alone is
// GB2312 in glibc), UTF-8 otherwise. Windows' console needs none of this: it takes UTF-16.
bool terminalReadsGb18030();

// Passes UTF-8 on to a sink as GB18030, through the C library's iconv; a character cut between
// two writes is kept until the next. Null where iconv cannot convert to GB18030.
std::unique_ptr<tables::ByteSink> makeGb18030Sink(tables::ByteSink& sink);

} // namespace varnoke::cli

#pragma once

#include "i18n/terminal_charset.h"
#include "tables/io.h"

#include <memory>
#include <string_view>

namespace varnoke::cli {

// Passes UTF-8 on to a sink as GB18030, through the C library's iconv; a character cut between
// two writes is kept until the next. Null where iconv cannot convert to GB18030.
std::unique_ptr<tables::ByteSink> makeGb18030Sink(tables::ByteSink& sink);

} // namespace varnoke::cli

#pragma once

#include <cstdio>
#include <string>

namespace varnoke::tables {

// fopen for a path given in UTF-8, as every path reaches the program: through the wide API on
// Windows, where the narrow one would read it in the ANSI code page.
std::FILE* openUtf8File(const std::string& path, const char* mode);

} // namespace varnoke::tables

/*
 * Forwards to the wide-character open on Windows, widening the mode too, and to plain std::fopen
 * elsewhere.
 */
#include "tables/utf8_file.h"

#ifdef _WIN32
#include "tables/windows_text.h"
#endif

namespace varnoke::tables {

std::FILE* openUtf8File(const std::string& path, const char* mode) {
#ifdef _WIN32
    return windows::openUtf8Path(path, windows::wideFromUtf8(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

} // namespace varnoke::tables

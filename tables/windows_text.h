#pragma once

// Text at the edge of the program on Windows: arguments and paths arrive in UTF-16 and leave
// for the C runtime and the console in the forms they take, whatever the ANSI code page is.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::tables::windows {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// The command line's arguments after the program's name, as UTF-8.
std::vector<std::string> utf8Arguments();

// fopen for a UTF-8 path, through the wide API, so that Chinese and Korean names open.
std::FILE* openUtf8Path(const std::string& path, const wchar_t* mode);

// Writes UTF-8 text to a standard stream: as UTF-16 through WriteConsoleW where the stream is
// a console, which then shows it whatever its code page; as the bytes themselves where it is
// redirected to a file or a pipe. Returns false when the write fails.
class StandardStreamWriter {
public:
    explicit StandardStreamWriter(std::FILE* stream);
    bool write(std::string_view utf8);

private:
    std::FILE* m_stream;
    void* m_console;       // the console's handle, or null when redirected
    std::string m_pending; // a UTF-8 sequence cut off at the end of the last write
};

} // namespace varnoke::tables::windows

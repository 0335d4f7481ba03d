/*
 * Converts between UTF-8 and the UTF-16 that Windows calls take, and uses this for arguments, file
 * paths and console output. Both converters ask the API for the length first, then fill a string
 * of that size. The stream writer picks console or plain stream once, when constructed; on a
 * console it holds back an incomplete last character until a later write completes it.
 */
#include "tables/windows_text.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <algorithm>

namespace varnoke::tables::windows {

std::wstring wideFromUtf8(std::string_view text) {
    // The API treats a size of zero as an error, so empty text returns early.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::vector<std::string> utf8Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(utf8FromWide(wide[i]));
    }
    // The argument array and its strings are one block, freed by one call, which also accepts
    // null.
    LocalFree(wide);
    return arguments;
}

std::FILE* openUtf8Path(const std::string& path, const wchar_t* mode) {
    return _wfopen(wideFromUtf8(path).c_str(), mode);
}

namespace {

// How many bytes at the end of text begin a UTF-8 sequence that is not complete yet.
std::size_t cutOffLength(std::string_view text) {
    // Three bytes are enough, as an incomplete sequence has at most three. A final E4 BD gives 2
    // (E4 starts three bytes); E4 BD A0 gives 0.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

StandardStreamWriter::StandardStreamWriter(std::FILE* stream)
    : m_stream(stream)
    , m_console(nullptr) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, which leaves m_console null.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        m_console = handle;
    }
}

bool StandardStreamWriter::write(std::string_view utf8) {
    if (m_console == nullptr) {
        // Flushing each time lets this call report a failure that buffering would delay.
        return std::fwrite(utf8.data(), 1, utf8.size(), m_stream) == utf8.size() &&
               std::fflush(m_stream) == 0;
    }
    m_pending.append(utf8);
    const std::size_t complete = m_pending.size() - cutOffLength(m_pending);
    const std::wstring wide = wideFromUtf8(std::string_view(m_pending).substr(0, complete));
    m_pending.erase(0, complete);
    for (std::size_t written = 0; written < wide.size();) {
        DWORD done = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - written, 8192));
        // The console may take less than offered, so the loop advances by done; zero counts as
        // failure, or the loop would never end.
        if (!WriteConsoleW(m_console, wide.data() + written, chunk, &done, nullptr) || done == 0) {
            return false;
        }
        written += done;
    }
    return true;
}

} // namespace varnoke::tables::windows

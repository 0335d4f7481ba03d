// GB18030 through the Windows conversion API (code page 54936); mingw has no iconv.
#include "cli/text_decoding.h"

#include <windows.h>

#include <string>

namespace varnoke::cli {
namespace {

constexpr UINT kGb18030CodePage = 54936;

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the character at pos by GB18030's byte structure: 1, 2 or 4; 0 where the
// bytes are cut off at the end, -1 where they cannot begin a character.
int characterLength(std::string_view bytes, std::size_t pos) {
    const auto at = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[pos + i]);
    };
    const std::size_t left = bytes.size() - pos;
    if (at(0) < 0x80) {
        return 1;
    }
    if (!inRange(at(0), 0x81, 0xFE)) {
        return -1;
    }
    if (left < 2) {
        return 0;
    }
    if (inRange(at(1), 0x40, 0x7E) || inRange(at(1), 0x80, 0xFE)) {
        return 2;
    }
    if (!inRange(at(1), 0x30, 0x39)) {
        return -1;
    }
    if (left < 4) {
        return left == 3 && !inRange(at(2), 0x81, 0xFE) ? -1 : 0;
    }
    return inRange(at(2), 0x81, 0xFE) && inRange(at(3), 0x30, 0x39) ? 4 : -1;
}

// UTF-16 of the bytes, or nothing where Windows finds a sequence it cannot map.
bool toWide(std::string_view bytes, std::wstring& wide) {
    if (bytes.empty()) {
        wide.clear();
        return true;
    }
    const int size = static_cast<int>(bytes.size());
    wide.resize(bytes.size());
    const int length = MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           size, wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return length > 0;
}

void appendUtf8(const std::wstring& wide, std::string& out) {
    if (wide.empty()) {
        return;
    }
    const int wideSize = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, out.data() + start, length, nullptr,
                        nullptr);
}

class WindowsDecoder final : public Gb18030Decoder {
public:
    Progress decode(std::string_view bytes, std::string& out) override {
        std::size_t complete = 0;
        bool invalid = false;
        while (complete < bytes.size()) {
            const int length = characterLength(bytes, complete);
            if (length <= 0) {
                invalid = length < 0;
                break;
            }
            complete += static_cast<std::size_t>(length);
        }
        std::wstring wide;
        if (toWide(bytes.substr(0, complete), wide)) {
            appendUtf8(wide, out);
            return {complete, invalid};
        }
        // A well-shaped sequence that maps to nothing: find it one character at a time.
        std::size_t pos = 0;
        while (pos < complete) {
            const auto length = static_cast<std::size_t>(characterLength(bytes, pos));
            if (!toWide(bytes.substr(pos, length), wide)) {
                return {pos, true};
            }
            appendUtf8(wide, out);
            pos += length;
        }
        return {pos, true};
    }
};

} // namespace

std::unique_ptr<Gb18030Decoder> makeGb18030Decoder() {
    return std::make_unique<WindowsDecoder>();
}

} // namespace varnoke::cli

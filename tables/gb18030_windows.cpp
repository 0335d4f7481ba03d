// GB18030 through the Windows conversion API (code page 54936); mingw has no iconv.
#include "tables/text_decoding.h"
#include "tables/windows_text.h"

#include <windows.h>

#include <optional>
#include <string>

namespace varnoke::tables {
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

// UTF-16 of the bytes in the code page, or nothing where Windows finds a sequence it cannot map.
bool toWide(UINT codePage, std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) {
        return true;
    }
    const int size = static_cast<int>(bytes.size());
    wide.resize(bytes.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return length > 0;
}

// Whether this system converts code page 54936; Wine 8 does not, Windows 10 and 11 do.
bool hasGb18030CodePage() {
    CPINFO info;
    return GetCPInfo(kGb18030CodePage, &info) != 0;
}

constexpr UINT kGbkCodePage = 936;
constexpr std::string_view kEuroSign = "\xA2\xE3";

// The four-byte sequences from 90 30 81 30 on stand for U+10000 and up in order: a formula of
// the standard's, not a table.
std::optional<char32_t> supplementaryCharacter(std::string_view bytes) {
    const auto at = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    if (at(0) < 0x90 || at(0) > 0xE3) {
        return std::nullopt;
    }
    const char32_t linear =
        (((at(0) - 0x90) * 10 + (at(1) - 0x30)) * 126 + (at(2) - 0x81)) * 10 + (at(3) - 0x30);
    return linear <= 0xFFFFF ? std::optional<char32_t>(0x10000 + linear) : std::nullopt;
}

class WindowsDecoder final : public Gb18030Decoder {
public:
    Progress decode(std::string_view bytes, std::string& out) override {
        std::size_t pos = 0;
        std::size_t runStart = 0; // characters Windows converts together
        while (pos < bytes.size()) {
            const int length = characterLength(bytes, pos);
            if (length <= 0) {
                const std::size_t used =
                    runStart + convertRun(bytes.substr(runStart, pos - runStart), out);
                return {used, length < 0 || used < pos};
            }
            if (length == 2 && !m_codePage && bytes.substr(pos, 2) == kEuroSign) {
                // GBK's code page maps A2 E3 to a private-use character; GB18030 to the euro.
                const std::size_t used =
                    runStart + convertRun(bytes.substr(runStart, pos - runStart), out);
                if (used < pos) {
                    return {used, true};
                }
                out.append("\u20AC");
                runStart = pos + 2;
            }
            if (length == 4 && !m_codePage) {
                const std::size_t used =
                    runStart + convertRun(bytes.substr(runStart, pos - runStart), out);
                const std::optional<char32_t> c = supplementaryCharacter(bytes.substr(pos, 4));
                if (used < pos || !c) {
                    return {used, true};
                }
                appendUtf8(out, *c);
                runStart = pos + 4;
            }
            pos += static_cast<std::size_t>(length);
        }
        const std::size_t used = runStart + convertRun(bytes.substr(runStart, pos - runStart), out);
        return {used, used < pos};
    }

private:
    // Converts a run of whole characters and returns how many of its bytes it converted: all,
    // unless Windows cannot map one, where it stops.
    std::size_t convertRun(std::string_view run, std::string& out) const {
        const UINT codePage = m_codePage ? kGb18030CodePage : kGbkCodePage;
        std::wstring wide;
        if (toWide(codePage, run, wide)) {
            out += windows::utf8FromWide(wide);
            return run.size();
        }
        std::size_t pos = 0;
        while (pos < run.size()) {
            const auto length = static_cast<std::size_t>(characterLength(run, pos));
            if (!toWide(codePage, run.substr(pos, length), wide)) {
                return pos;
            }
            out += windows::utf8FromWide(wide);
            pos += length;
        }
        return pos;
    }

    // Without code page 54936 the one- and two-byte characters, which GBK (936) shares, and the
    // supplementary ones are still read; the four-byte ones below U+10000 are refused.
    bool m_codePage = hasGb18030CodePage();
};

} // namespace

std::unique_ptr<Gb18030Decoder> makeGb18030Decoder() {
    return std::make_unique<WindowsDecoder>();
}

} // namespace varnoke::tables

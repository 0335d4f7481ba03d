// The program's text at the edge on Windows: what a code-page-936 console receives, what a
// redirected stream receives, and paths in Chinese and Korean.
#include "cli/windows_text.h"

#include "tests/cli/cli_harness.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace varnoke::cli::windows {
namespace {

const std::string kMessage = "varnoke-calc: 增益指标（Gain）输入有误 — 설계";

// The characters on the console's screen from the start of the line the cursor was on.
std::wstring screenLine(HANDLE console, COORD from, DWORD length) {
    std::wstring text(length, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, text.data(), length, from, &read);
    text.resize(read);
    return text;
}

TEST(WindowsTextTest, AConsoleReceivesTheMessageAsUtf16WhateverItsCodePage) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    SetConsoleOutputCP(936); // a Chinese Windows console: GBK, not UTF-8
    // Read and write access, as a console hands its programs: GetConsoleMode needs both.
    std::FILE* stream = _wfopen(L"CONOUT$", L"r+");
    ASSERT_NE(stream, nullptr);
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    const COORD start{0, info.dwCursorPosition.Y};

    StandardStreamWriter writer(stream);
    // Cut inside a character: the writer must hold its first bytes back.
    const std::size_t cut = kMessage.find("增") + 1;
    ASSERT_TRUE(writer.write(kMessage.substr(0, cut)));
    ASSERT_TRUE(writer.write(kMessage.substr(cut)));

    const std::wstring expected = wideFromUtf8(kMessage);
    EXPECT_EQ(screenLine(console, start, static_cast<DWORD>(expected.size())), expected);
    CloseHandle(console);
    std::fclose(stream);
    FreeConsole();
}

TEST(WindowsTextTest, ARedirectedStreamReceivesTheUtf8Bytes) {
    const std::wstring path = L"varnoke-redirected-输出.txt";
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    {
        StandardStreamWriter writer(file);
        ASSERT_TRUE(writer.write(kMessage));
    }
    std::fclose(file);
    file = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char bytes[256];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    _wremove(path.c_str());
    EXPECT_EQ(std::string(bytes, got), kMessage);
}

TEST(WindowsTextTest, PathsInChineseAndKoreanOpen) {
    for (const std::string name : {"喇叭天线设计.csv", "혼안테나설계.csv", "设计 설계 ２.csv"}) {
        const std::wstring wide = wideFromUtf8(name);
        std::FILE* file = _wfopen(wide.c_str(), L"wb");
        ASSERT_NE(file, nullptr) << name;
        std::fputs("a,b,freq,gain\n", file);
        std::fclose(file);
        std::FILE* opened = openUtf8Path(name, L"rb");
        EXPECT_NE(opened, nullptr) << name;
        if (opened != nullptr) {
            std::fclose(opened);
        }
        // The ANSI function sees another name: the test would show nothing without the wide one.
        _wremove(wide.c_str());
    }
    EXPECT_EQ(utf8FromWide(wideFromUtf8(kMessage)), kMessage);
}

TEST(WindowsTextTest, AnExportGoesToAPathInChineseAndKorean) {
    const std::string name = "喇叭天线-혼안테나.stl";
    const std::wstring wide = wideFromUtf8(name);
    _wremove(wide.c_str());
    const testing::RunResult result = testing::runWith(
        testing::withArguments(testing::kWorkedExample, {"--export", "stl", "--output", name}));
    EXPECT_EQ(result.status, 0) << result.err;
    std::FILE* written = _wfopen(wide.c_str(), L"rb");
    ASSERT_NE(written, nullptr) << "no file under the wide name";
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), written));
    std::fclose(written);
    _wremove(wide.c_str());
    const testing::RunResult toOutput = testing::runWith(
        testing::withArguments(testing::kWorkedExample, {"--export", "stl", "--output", "-"}));
    EXPECT_EQ(bytes, toOutput.out);
}

} // namespace
} // namespace varnoke::cli::windows

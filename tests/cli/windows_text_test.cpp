// The program's text at the edge on Windows: what a code-page-936 console receives, what a
// redirected stream receives, and paths in Chinese and Korean.
#include "tables/windows_text.h"

#include "tests/cli/cli_harness.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace varnoke::cli::windows {

using namespace tables::windows;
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

// The program as a Chinese user runs it, in a console of code page 936 (chcp 936): its
// Chinese messages reach the screen whole, and read back in the console's code page as GBK.
TEST(WindowsTextTest, TheProgramsChineseMessagesReachACodePage936Console) {
    // Wine takes the UI language from the locale it is started in, which the test's
    // CMakeLists sets to zh_CN; on Windows it is the user's, Chinese or not.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!wine && PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_CHINESE) {
        GTEST_SKIP() << "the user's UI language is not Chinese";
    }
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    ASSERT_TRUE(SetConsoleOutputCP(936));
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    const COORD start{0, info.dwCursorPosition.Y};

    // CMake names the program by its path on the building machine; a cross build's path is
    // on Wine's drive Z:, the machine's root.
    std::wstring program = wideFromUtf8(VARNOKE_CALC_PROGRAM);
    if (program.starts_with(L"/")) {
        program = L"Z:" + program;
    }
    std::wstring command = L"\"" + program + L"\" --format xml";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    ASSERT_TRUE(started) << GetLastError();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, 1u);

    const std::wstring expected =
        wideFromUtf8("varnoke-calc: --format 必须是 text、csv 或 json，而不是 'xml'");
    const std::wstring shown = screenLine(console, start, static_cast<DWORD>(expected.size()));
    EXPECT_EQ(utf8FromWide(shown), utf8FromWide(expected));
    // The console keeps its code page, and every character is one that GBK has: what a GBK
    // console shows, without a character replaced.
    EXPECT_EQ(GetConsoleOutputCP(), 936u);
    BOOL replaced = FALSE;
    EXPECT_GT(WideCharToMultiByte(936, 0, shown.data(), static_cast<int>(shown.size()), nullptr, 0,
                                  nullptr, &replaced),
              0);
    EXPECT_FALSE(replaced);
    CloseHandle(console);
    FreeConsole();
}

} // namespace
} // namespace varnoke::cli::windows

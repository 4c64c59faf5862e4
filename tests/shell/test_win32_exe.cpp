// The built kettwerk.exe as Windows users meet it: a window program without a console, and the version Explorer
// shows, read from the file with the calls Explorer uses.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The program's path as this test sees it: a Windows path, or under wine the Linux one on drive Z:.
std::wstring ProgramPath() {
    std::wstring path;
    for (const char* c = KETTWERK_EXE; *c; ++c) {
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return path.starts_with(L"\\") ? L"Z:" + path : path;
}

TEST(Win32ExeTest, IsAWindowProgram) {
    std::ifstream file(std::filesystem::path(ProgramPath()), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x40u);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Started as Explorer starts a program, with a console of its own were it a console program: it has none.
TEST(Win32ExeTest, StartedAsExplorerStartsItGetsNoConsole) {
    std::wstring command = L"\"" + ProgramPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(ProgramPath().c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                                 nullptr, nullptr, &startup, &process));
    ::WaitForInputIdle(process.hProcess,
                       20'000);  // a window program's window is up; a console program's returns at once
    ::FreeConsole();
    // A console may come a moment after the process (wine's console host starts beside it).
    bool console = false;
    for (int tries = 0; tries < 30 && !console; ++tries) {
        console = ::AttachConsole(process.dwProcessId);
        if (!console) {
            ::Sleep(100);
        }
    }
    if (console) {
        ::FreeConsole();
    }
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10'000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_FALSE(console);
}

std::wstring VersionValue(const std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) {
        return L"(fehlt)";
    }
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(Win32ExeTest, VersionInformationIsGerman) {
    const std::wstring path = ProgramPath();
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        ::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x0407);  // German (Germany)
    EXPECT_EQ(translation->codePage, 1200);    // Unicode

    EXPECT_EQ(VersionValue(info, L"FileDescription"), L"Kettwerk \u2013 Dateien verkettieren");
    EXPECT_EQ(VersionValue(info, L"ProductName"), L"Kettwerk");
    EXPECT_EQ(VersionValue(info, L"CompanyName"), L"Kettwerk-Entwickler");  // as the uninstall entry's Publisher
    EXPECT_EQ(VersionValue(info, L"FileVersion"), L"" KETTWERK_VERSION);
    EXPECT_EQ(VersionValue(info, L"ProductVersion"), L"" KETTWERK_VERSION);
    EXPECT_EQ(VersionValue(info, L"LegalCopyright"), L"Lizenz: GPL-3.0-or-later");
    EXPECT_EQ(VersionValue(info, L"OriginalFilename"), L"kettwerk.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(KETTWERK_VERSION_MINOR, KETTWERK_VERSION_MAJOR));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, KETTWERK_VERSION_PATCH));
}

}  // namespace

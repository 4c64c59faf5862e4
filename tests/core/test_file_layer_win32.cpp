// The Win32 file layer's own cases: sharing, names Windows cannot hold, attributes, full disks, long paths.
// Wine differs from Windows in a few of them; those are detected and skipped with the reason, never silently.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "copy_methods.h"
#include "io_error_message.h"
#include "join_failure.h"
#include "row_name.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring Wide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

// Holds a file open with the given access and sharing for as long as it lives.
class HeldOpen {
public:
    HeldOpen(const std::u16string& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(Win32FileLayerTest, SourceHeldWithoutSharingFailsWith32) {
    TempDir dir;
    const auto a = dir.Write("teil.001", "A");
    HeldOpen holder(a, GENERIC_READ, 0);
    ASSERT_TRUE(holder.Ok());
    const auto error = JoinFailure(dir.U16("ziel"), {a});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 32);
    EXPECT_EQ(error->Message(), u"E/A-Fehler 32");
    EXPECT_EQ(error->Path(), a);
}

// A flush the system refuses is the flush's failure, never a silent success before "Fertig!": FlushFileBuffers
// refuses a handle without write access (the source's), as it refuses a disk whose write-back failed.
TEST(Win32FileLayerTest, FlushTheSystemRefusesIsItsError) {
    TempDir dir;
    const auto a = dir.Write("teil.001", "A");
    OpenResult opened = SystemFileLayer().OpenSource(a);
    ASSERT_EQ(opened.code, kIoOk);
    EXPECT_EQ(opened.file->Flush(), codes::kAccessDenied);
    EXPECT_EQ(opened.file->Close(), kIoOk);
}

// A source is opened for reading only, so a writer that shares reading does not keep it from being joined.
TEST(Win32FileLayerTest, SourceHeldByAWriterThatSharesReadingJoins) {
    TempDir dir;
    const auto a = dir.Write("teil.001", "lesbar");
    HeldOpen writer(a, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(writer.Ok());
    EXPECT_FALSE(JoinFailure(dir.U16("ziel"), {a}));
    EXPECT_EQ(dir.Read("ziel"), "lesbar");
}

// A named pipe as a source: Windows tells its end, once the writer has closed it, as ERROR_BROKEN_PIPE, which is
// the source's end and no failure. The writer waits until everything it wrote has been read before it closes.
// Its one instance is the join's: nothing before the join's open (the share's sizes) may take it.
TEST(Win32FileLayerTest, PipeSourceIsReadToItsEnd) {
    TempDir dir;
    const auto a = dir.Write("teil.001", "A");
    const auto b = dir.Write("teil.003", "B");
    const std::wstring name = L"\\\\.\\pipe\\kettwerk-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe =
        ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread writer([pipe] {
        if (::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
            const char text[] = "aus der Leitung";
            DWORD put = 0;
            ::WriteFile(pipe, text, sizeof text - 1, &put, nullptr);
            ::FlushFileBuffers(pipe);
        }
        ::CloseHandle(pipe);
    });
    RecordingProgress progress;
    const auto error = JoinFailure(dir.U16("ziel"), {a, std::u16string(name.begin(), name.end()), b}, progress);
    writer.join();

    EXPECT_FALSE(error) << (error ? Utf8ForDisplay(error->Message()) : "");
    EXPECT_EQ(dir.Read("ziel"), "Aaus der LeitungB");
    EXPECT_EQ(progress.shares, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}}));
}

TEST(Win32FileLayerTest, NamesWindowsCannotHoldAreCode123) {
    TempDir dir;
    for (const char* name : {"frage?.bin", "stern*.bin", "klein<.bin"}) {
        const auto error = JoinFailure(dir.U16(name), {});
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->Code(), codes::kInvalidName) << name;
    }
}

// A target named like a device, in any folder, with any extension, trailing spaces or a stream, would write to the
// device and leave no file: refused before anything is opened. NUL typed alone stays the place for output nobody
// keeps.
TEST(Win32FileLayerTest, DeviceNamesAsTargetAreInvalidNames) {
    TempDir dir;
    const auto a = dir.Write("teil.001", "A");
    for (const char* name : {"aux.txt", "com1.bin", "CON", "Lpt9", "prn .log", "conout$", "aux:strom", "nul.avi", "Nul",
                             "nul:x", "lpt1 .txt", "com1.", "con . txt"}) {
        const auto error = JoinFailure(dir.U16(name), {a});
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->Code(), codes::kInvalidName) << name;
        EXPECT_EQ(error->Message(), IoErrorMessage(codes::kInvalidName, dir.U16(name))) << name;
    }
    EXPECT_FALSE(JoinFailure(u"NUL", {a}));
    EXPECT_FALSE(JoinFailure(dir.U16("com10.bin"), {a}));  // only 1 to 9 are devices
    EXPECT_EQ(dir.Read("com10.bin"), "A");
}

// Source and target more than 300 characters deep: reached in the \\?\ form, also where the system's support
// for long paths is off (wine always takes them; Windows without the setting would refuse them otherwise).
TEST(Win32FileLayerTest, PathsOfOver300CharactersJoin) {
    TempDir dir;
    const std::wstring root = L"\\\\?\\" + dir.Root().wstring();
    std::wstring deep = root;
    for (wchar_t part : {L'a', L'b', L'c'}) {
        deep += L"\\" + std::wstring(100, part);
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    const std::wstring source = deep + L"\\teil.001", target = deep + L"\\ziel";
    const HANDLE file =
        ::CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ::WriteFile(file, "tief", 4, &put, nullptr);
    ::CloseHandle(file);
    const auto plain = [](const std::wstring& verbatim) {
        return std::u16string(verbatim.begin() + 4, verbatim.end());
    };
    ASSERT_GT(plain(target).size(), 300u);

    EXPECT_FALSE(JoinFailure(plain(target), {plain(source), plain(source)}));
    EXPECT_EQ(ReadFile(std::filesystem::path(target)), "tieftief");
    ::DeleteFileW(source.c_str());
    ::DeleteFileW(target.c_str());
    for (int i = 0; i < 3; ++i) {
        ::RemoveDirectoryW(deep.c_str());
        deep.resize(deep.rfind(L'\\'));
    }
}

TEST(Win32FileLayerTest, MissingFolderIsCode3WithThePath) {
    TempDir dir;
    const auto target = dir.U16("neu\\film.avi");
    const auto error = JoinFailure(target, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 3);
    EXPECT_EQ(error->Message(), u"Ungültiger Dateiname - " + target);
}

struct AttributeCase {
    const char* name;
    DWORD attribute;
    bool wineAgrees;  // wine run as root opens read-only and system files for writing; Windows refuses them
};

class Win32TargetAttributeTest : public ::testing::TestWithParam<AttributeCase> {};

// What CREATE_ALWAYS refuses for an existing file stays refused, and the file keeps its contents.
TEST_P(Win32TargetAttributeTest, IsAccessDeniedAndKeepsItsContents) {
    const AttributeCase& c = GetParam();
    if (UnderWine() && !c.wineAgrees) {
        GTEST_SKIP() << "wine run as root lets such a target be opened for writing; Windows refuses it";
    }
    TempDir dir;
    const auto target = dir.Write("ziel", "alt");
    ASSERT_TRUE(::SetFileAttributesW(Wide(target).c_str(), c.attribute));
    const auto error = JoinFailure(target, {dir.Write("teil", "neu")});
    ::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 5);
    EXPECT_EQ(dir.Read("ziel"), "alt");
}

INSTANTIATE_TEST_SUITE_P(Attributes, Win32TargetAttributeTest,
                         ::testing::Values(AttributeCase{"ReadOnly", FILE_ATTRIBUTE_READONLY, false},
                                           AttributeCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, true},
                                           AttributeCase{"System", FILE_ATTRIBUTE_SYSTEM, false}),
                         kettwerk::testing::RowName);

// The test script mounts a small file system and names it here; without one there is nothing to fill.
TEST(Win32FileLayerTest, FullDiskIsCode112) {
    const char* small = std::getenv("KETTWERK_SMALL_DISK");
    if (!small || !*small) {
        GTEST_SKIP() << "no small disk given in KETTWERK_SMALL_DISK (mounting one needs root)";
    }
    TempDir dir;
    const auto big = dir.Write("gross", Pattern(4 * kBlockSize, 3));
    const std::u16string target = ToU16(small) + u"\\ziel";
    const auto error = JoinFailure(target, {big});
    ::DeleteFileW(Wide(target).c_str());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 112);
    EXPECT_EQ(error->Message(), u"E/A-Fehler 112");
}

// A path is handed over whole: Windows refuses one beyond its classic limit, and the refusal names it whole.
TEST(Win32FileLayerTest, PathBeyondTheClassicLimitIsNeverShortened) {
    if (UnderWine()) {
        GTEST_SKIP() << "wine takes paths of any length; Windows without long path support refuses them";
    }
    TempDir dir;
    const std::u16string target = dir.U16(std::string(280, 'z'));
    const auto error = JoinFailure(target, {});
    ASSERT_TRUE(error);
    EXPECT_NE(error->Code(), 0);
    EXPECT_EQ(error->Path(), target);
}

}  // namespace
}  // namespace kettwerk::testing

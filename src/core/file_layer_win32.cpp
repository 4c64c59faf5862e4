// The file layer on Windows: CreateFileW, ReadFile, WriteFile and CloseHandle, with the codes of GetLastError.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "copy_method.h"
#include "file_layer.h"
#include "io_codes.h"

namespace kettwerk {
namespace {

IoCode LastError() {
    return static_cast<IoCode>(::GetLastError());
}

constexpr std::wstring_view kVerbatim = L"\\\\?\\";  // \\?\ : the path goes to the file system as it is
constexpr std::size_t kClassicLimit = 248;           // beyond it, a folder or file is reached only in the \\?\ form

bool StartsWith(std::wstring_view text, std::wstring_view start) {
    return text.substr(0, start.size()) == start;
}

// The path as the system takes it. A NUL cannot be handed over; any other text goes whole, however long. A long
// absolute path goes in the \\?\ form, which reaches it also where the system's long path support is off; that
// form takes the path literally, so it is made whole first (slashes, "." and ".." as the system reads them).
bool SystemPath(std::u16string_view path, std::wstring& out) {
    if (path.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    out.assign(path.begin(), path.end());
    const bool absolute = (out.size() >= 3 && out[1] == L':' && (out[2] == L'\\' || out[2] == L'/')) ||
                          StartsWith(out, L"\\\\") || StartsWith(out, L"//");
    if (out.size() < kClassicLimit || !absolute || StartsWith(out, kVerbatim) || StartsWith(out, L"\\\\.\\")) {
        return true;
    }
    const DWORD size = ::GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? ::GetFullPathNameW(out.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) {
        return true;  // the system will say what is wrong with it
    }
    full.resize(length);
    out =
        StartsWith(full, L"\\\\") ? std::wstring(kVerbatim) + L"UNC" + full.substr(1) : std::wstring(kVerbatim) + full;
    return true;
}

std::u16string Upper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return upper;
}

// A name Windows takes as a device in any folder, with any extension, trailing dots or spaces and a stream behind
// a colon ("aux.txt", "com1.bin", "CON", "lpt1 .txt", "aux:strom", "nul.avi"): a target so named would write to
// the device, and no file would come of the join. NUL typed alone, the place for output nobody keeps, stays a
// target.
bool NamesADevice(std::u16string_view path) {
    if (path.substr(0, 4) == u"\\\\?\\" || path.substr(0, 4) == u"\\\\.\\") {
        return false;  // the device namespace or the file system's own names: meant as written
    }
    if (Upper(path) == u"NUL") {
        return false;
    }
    // The last component, without the drive of a drive-relative name ("C:aux") and without a stream.
    const auto slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    if (slash == std::u16string_view::npos && name.size() >= 2 && name[1] == u':') {
        name.remove_prefix(2);
    }
    name = name.substr(0, name.find(u':'));
    name = name.substr(0, name.find(u'.'));
    while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) {
        name.remove_suffix(1);
    }
    const std::u16string upper = Upper(name);
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL" || upper == u"CONIN$" ||
        upper == u"CONOUT$") {
        return true;
    }
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits Windows counts as digits there.
    return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) &&
           ((upper[3] >= u'1' && upper[3] <= u'9') || upper[3] == u'\u00B9' || upper[3] == u'\u00B2' ||
            upper[3] == u'\u00B3');
}

// Files and directories on a disk have an identity; pipes, consoles and devices do not, and directories cannot
// be opened as a source anyway.
std::optional<FileIdentity> DiskFileIdentity(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

class Win32File final : public File {
public:
    // A null handle is a standard stream the process does not have: every transfer fails with code 6.
    Win32File(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {
        LARGE_INTEGER size{};
        emptyWhenOpened_ = owned_ && DiskFileIdentity(handle_) && ::GetFileSizeEx(handle_, &size) && size.QuadPart == 0;
    }
    ~Win32File() override {
        if (owned_ && handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
    }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    Transfer Read(std::span<std::byte> into) override {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
        if (!::ReadFile(handle_, into.data(), ask, &got, nullptr)) {
            // A pipe whose writer has closed it reports the end this way.
            if (::GetLastError() == ERROR_BROKEN_PIPE) {
                return {};
            }
            return {LastError(), 0};
        }
        return {kIoOk, got};
    }

    Transfer Write(std::span<const std::byte> from) override {
        if (from.empty()) {
            return {};
        }
        DWORD put = 0;
        if (!::WriteFile(handle_, from.data(), static_cast<DWORD>(from.size()), &put, nullptr)) {
            return {LastError(), 0};
        }
        return {kIoOk, put};
    }

    IoCode Flush() override {
        if (!owned_ || handle_ == nullptr || ::GetFileType(handle_) != FILE_TYPE_DISK) {
            return kIoOk;
        }
        return ::FlushFileBuffers(handle_) ? kIoOk : LastError();
    }

    IoCode Close() override {
        if (!owned_ || handle_ == nullptr) {
            return kIoOk;
        }
        const HANDLE handle = handle_;
        handle_ = nullptr;
        return ::CloseHandle(handle) ? kIoOk : LastError();
    }

    IoCode Empty() override {
        if (!owned_ || !DiskFileIdentity(handle_)) {
            return kIoOk;
        }
        LARGE_INTEGER start{};
        return ::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_) ? kIoOk : LastError();
    }

    std::optional<FileIdentity> Identity() const override { return DiskFileIdentity(handle_); }
    bool EmptyWhenOpened() const override { return emptyWhenOpened_; }

private:
    HANDLE handle_;
    bool owned_;
    bool emptyWhenOpened_ = false;
};

OpenResult StandardStream(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE) {
        return {LastError(), nullptr};
    }
    return {kIoOk, std::make_unique<Win32File>(handle, false)};
}

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The empty path is the standard stream `which`; any other path is opened with the join's sharing and the normal
// attributes. CREATE_ALWAYS would empty the target before the join could see that it is one of the sources, so
// the target comes with OPEN_ALWAYS and is emptied later; what CREATE_ALWAYS refuses for an existing file (a
// hidden or a system one) is then refused here the same way.
OpenResult OpenForJoin(std::u16string_view path, DWORD which, DWORD access, DWORD disposition) {
    if (path.empty()) {
        return StandardStream(which);
    }
    std::wstring name;
    if (!SystemPath(path, name)) {
        return {codes::kInvalidName, nullptr};
    }
    const HANDLE handle =
        ::CreateFileW(name.c_str(), access, kShareReadWrite, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {LastError(), nullptr};
    }
    const bool existed = disposition == OPEN_ALWAYS && ::GetLastError() == ERROR_ALREADY_EXISTS;
    auto file = std::make_unique<Win32File>(handle, true);
    BY_HANDLE_FILE_INFORMATION info{};
    if (existed && ::GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
        return {codes::kAccessDenied, nullptr};
    }
    return {kIoOk, std::move(file), disposition == OPEN_ALWAYS && !existed};
}

bool InDeviceNamespace(const std::wstring& name) {
    return StartsWith(name, L"\\\\.\\") || StartsWith(name, L"//./");
}

bool NamesAPipe(const std::wstring& name) {
    std::wstring lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return InDeviceNamespace(lower) && lower.find(L"pipe", 4) == 4;
}

class Win32FileLayer final : public FileLayer {
public:
    OpenResult OpenTarget(std::u16string_view path) override {
        if (NamesADevice(path)) {
            return {codes::kInvalidName, nullptr};
        }
        return OpenForJoin(path, STD_OUTPUT_HANDLE, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    }

    // Reading only: a read-only file or one on a medium without write rights joins.
    OpenResult OpenSource(std::u16string_view path) override {
        return OpenForJoin(path, STD_INPUT_HANDLE, GENERIC_READ, OPEN_EXISTING);
    }

    IoCode Remove(std::u16string_view path) override {
        std::wstring name;
        if (!SystemPath(path, name)) {
            return codes::kInvalidName;
        }
        return ::DeleteFileW(name.c_str()) ? kIoOk : LastError();
    }

    std::optional<FileIdentity> IdentityOf(std::u16string_view path) override {
        if (path.empty()) {
            return DiskFileIdentity(::GetStdHandle(STD_INPUT_HANDLE));
        }
        std::wstring name;
        // A pipe is no file on a disk; opening it would take the instance its server offers, and the join's own
        // open would then find it busy.
        if (!SystemPath(path, name) || NamesAPipe(name)) {
            return std::nullopt;
        }
        // No access asked for: only the file's information is read, and nobody's sharing is disturbed.
        const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        const auto identity = DiskFileIdentity(handle);
        ::CloseHandle(handle);
        return identity;
    }

    FileFacts FactsOf(std::u16string_view path) override {
        FileFacts facts{IdentityOf(path), SizeOf(path), false};
        if (!facts.size && !path.empty()) {
            std::wstring name;
            WIN32_FILE_ATTRIBUTE_DATA data{};
            facts.missing = !SystemPath(path, name) ||
                            (!InDeviceNamespace(name) &&
                             (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) &&
                              (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND)));
        }
        return facts;
    }

    // Found without opening anything: opening a pipe takes one of the instances its server offers, and the join's
    // own open then finds it busy.
    std::optional<std::uint64_t> SizeOf(std::u16string_view path) override {
        if (path.empty()) {
            const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
            LARGE_INTEGER size{};
            if (!DiskFileIdentity(in) || !::GetFileSizeEx(in, &size)) {
                return std::nullopt;
            }
            return static_cast<std::uint64_t>(size.QuadPart);
        }
        std::wstring name;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // The device namespace (pipes, ports, disks) has no sizes to tell.
        if (!SystemPath(path, name) || InDeviceNamespace(name) ||
            !::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
            return std::nullopt;
        }
        return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
};

}  // namespace

// Windows targets reserve nothing ahead, and every byte written is the target's.
bool SettleTargetsForExit(std::chrono::milliseconds) {
    return true;
}

FileLayer& SystemFileLayer() {
    static Win32FileLayer layer;
    return layer;
}

std::span<const CopyMethod> CopyMethodsOfThisSystem() {
    static constexpr CopyMethod kMethods[] = {CopyMethod::kReadWrite};
    return kMethods;
}

std::unique_ptr<FileLayer> MakeFileLayer(CopyMethod) {
    return std::make_unique<Win32FileLayer>();
}

}  // namespace kettwerk

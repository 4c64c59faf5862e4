// The file layer on POSIX systems: open(2), read(2), write(2), close(2), errno translated to Windows codes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "errno_codes.h"
#include "file_layer.h"
#include "io_error_message.h"
#include "utf.h"

namespace kettwerk {
namespace {

IoCode LastError() {
    return WindowsCodeFromErrno(errno);
}

// A path the system can take: UTF-8 without NUL. A lone surrogate or an embedded NUL cannot be handed over
// unchanged, and any other form would name a different file.
std::optional<std::string> SystemPath(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return Utf8FromUtf16(path);
}

// ENOENT on a source means "no such file" unless it is a folder on the way that is missing.
IoCode MissingSourceCode(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash == 0 ? 1 : slash);
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? codes::kFileNotFound : codes::kPathNotFound;
}

std::optional<FileIdentity> RegularIdentity(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

class PosixFile final : public File {
  public:
    // fd < 0 is a standard stream the process does not have: every transfer fails as on a closed handle.
    PosixFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~PosixFile() override {
        if (owned_ && fd_ >= 0) {
            ::close(fd_);
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    Transfer Read(std::span<std::byte> into) override {
        if (fd_ < 0) {
            return {codes::kInvalidHandle, 0};
        }
        for (;;) {
            const ssize_t got = ::read(fd_, into.data(), into.size());
            if (got >= 0) {
                return {kIoOk, static_cast<std::size_t>(got)};
            }
            if (errno != EINTR) {
                return {LastError(), 0};
            }
        }
    }

    Transfer Write(std::span<const std::byte> from) override {
        if (fd_ < 0) {
            return {codes::kInvalidHandle, 0};
        }
        if (from.empty()) {
            return {};
        }
        for (;;) {
            const ssize_t put = ::write(fd_, from.data(), from.size());
            if (put >= 0) {
                return {kIoOk, static_cast<std::size_t>(put)};
            }
            if (errno != EINTR) {
                return {LastError(), 0};
            }
        }
    }

    IoCode Close() override {
        if (!owned_ || fd_ < 0) {
            return kIoOk;
        }
        const int fd = fd_;
        fd_ = -1;
        // Linux releases the descriptor even when close reports EINTR, so a retry could close someone else's.
        if (::close(fd) != 0 && errno != EINTR) {
            return LastError();
        }
        return kIoOk;
    }

    IoCode Empty() override {
        struct stat st {};
        if (!owned_ || fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            return kIoOk;
        }
        return ::ftruncate(fd_, 0) == 0 ? kIoOk : LastError();
    }

    std::optional<FileIdentity> Identity() const override {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            return std::nullopt;
        }
        return RegularIdentity(st);
    }

  private:
    int fd_;
    bool owned_;
};

// A standard stream as the process has it. If the descriptor is closed, the stream is a null stream: it must not
// pick up whatever file the join opens next under that number.
OpenResult StandardStream(int fd) {
    const bool present = ::fcntl(fd, F_GETFD) != -1;
    return {kIoOk, std::make_unique<PosixFile>(present ? fd : -1, false)};
}

class PosixFileLayer final : public FileLayer {
  public:
    OpenResult OpenTarget(std::u16string_view path) override {
        if (path.empty()) {
            return StandardStream(STDOUT_FILENO);
        }
        const auto name = SystemPath(path);
        if (!name) {
            return {codes::kInvalidName, nullptr};
        }
        const int fd = Open(*name, O_RDWR | O_CREAT);
        if (fd < 0) {
            // Creating only fails with ENOENT when a folder on the path is missing.
            return {errno == ENOENT ? codes::kPathNotFound : LastError(), nullptr};
        }
        return {kIoOk, std::make_unique<PosixFile>(fd, true)};
    }

    OpenResult OpenSource(std::u16string_view path) override {
        if (path.empty()) {
            return StandardStream(STDIN_FILENO);
        }
        const auto name = SystemPath(path);
        if (!name) {
            return {codes::kInvalidName, nullptr};
        }
        // Read-only: the join never writes a source, so files on read-only media or without write rights join.
        const int fd = Open(*name, O_RDONLY);
        if (fd < 0) {
            return {errno == ENOENT ? MissingSourceCode(*name) : LastError(), nullptr};
        }
        return {kIoOk, std::make_unique<PosixFile>(fd, true)};
    }

    std::optional<FileIdentity> IdentityOf(std::u16string_view path) override {
        struct stat st {};
        if (path.empty()) {
            return ::fstat(STDIN_FILENO, &st) == 0 ? RegularIdentity(st) : std::nullopt;
        }
        const auto name = SystemPath(path);
        if (!name || ::stat(name->c_str(), &st) != 0) {
            return std::nullopt;
        }
        return RegularIdentity(st);
    }

  private:
    static int Open(const std::string& name, int flags) {
        int fd;
        do {
            fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }
};

}  // namespace

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer;
    return layer;
}

}  // namespace kettwerk

// The file layer on POSIX systems: open(2), read(2), write(2), close(2), errno translated to Windows codes.

#include "file_layer_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "errno_codes.h"
#include "file_layer.h"
#include "io_codes.h"
#include "join_stop.h"
#include "kernel_copy_posix.h"
#include "utf.h"

namespace kettwerk {
namespace {

IoCode LastError() {
    return WindowsCodeFromErrno(errno);
}

// A write that fails on a file open for writing: a file system that goes read-only beneath an open file does so
// after an error of its device (ext4's errors=remount-ro), and says EROFS or EIO depending on when the write
// comes. One fault, one code: the device's.
IoCode LastWriteError() {
    return errno == EROFS ? WindowsCodeFromErrno(EIO) : LastError();
}

// A file that was handed over non-blocking (a standard stream a shell left so, some devices and FUSE files) says
// EAGAIN where a blocking one would wait: this waits until it is ready. False, errno set, if even that fails.
bool WaitUntilReady(int fd, short events) {
    pollfd watched{fd, events, 0};
    for (;;) {
        if (::poll(&watched, 1, -1) >= 0) {
            return true;
        }
        if (errno != EINTR || StopAskedOnThisThread()) {
            return false;
        }
    }
}

// Appends the bytes of the name the path stands for, without NUL: UTF-8, with the bytes of names that are not UTF-8
// carried through as escapes. False (bytes then holds part of them) for a text that no name produces: it cannot be
// handed over unchanged, and any other form would name a different file.
bool AppendSystemPath(std::u16string_view path, std::string& bytes) {
    const std::size_t start = bytes.size();
    return AppendPathBytes(path, bytes) && bytes.find('\0', start) == std::string::npos;
}

std::optional<std::string> SystemPath(std::u16string_view path) {
    std::string bytes;
    return AppendSystemPath(path, bytes) ? std::optional(std::move(bytes)) : std::nullopt;
}

// ENOENT on a source means "no such file" unless it is a folder on the way that is missing.
IoCode MissingSourceCode(const char* path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash == 0 ? 1 : slash);
    struct stat st{};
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
    // What the join asks of a file (its identity, whether it can be emptied or copied in the kernel) is read here,
    // once: nothing else changes the file's kind while the join holds it.
    PosixFile(int fd, bool owned) : fd_(fd), owned_(owned) {
        struct stat st{};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
            identity_ = RegularIdentity(st);
            flushable_ = owned_ && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
            if (owned_ && identity_) {
                native_.emplace(fd_, static_cast<std::uint64_t>(st.st_size));
            }
        }
    }
    ~PosixFile() override {
        if (owned_ && fd_ >= 0) {
            if (native_) {
                native_->Release();
            }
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
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd_, POLLIN)) {
                continue;
            }
            // Broken off for a stop: the join asked to stop learns of it from the failed read.
            if (errno != EINTR || StopAskedOnThisThread()) {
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
        const auto step = native_ ? native_->Step() : std::unique_lock<std::timed_mutex>();
        for (;;) {
            const ssize_t put = ::write(fd_, from.data(), from.size());
            if (put >= 0) {
                if (native_) {
                    native_->EndMovedBy(static_cast<std::uint64_t>(put));
                }
                return {kIoOk, static_cast<std::size_t>(put)};
            }
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd_, POLLOUT)) {
                continue;
            }
            if (errno != EINTR || StopAskedOnThisThread()) {
                return {LastWriteError(), 0};
            }
        }
    }

    IoCode Flush() override {
        if (!flushable_ || fd_ < 0) {
            return kIoOk;
        }
        if (native_) {
            native_->GiveBackReserve();  // first, so that the flush also puts the file's true size on the disk
        }
        while (::fdatasync(fd_) != 0) {
            if (errno != EINTR) {
                return LastWriteError();
            }
        }
        return kIoOk;
    }

    IoCode Close() override {
        if (!owned_ || fd_ < 0) {
            return kIoOk;
        }
        if (native_) {
            native_->Release();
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
        if (!native_) {
            return kIoOk;  // streams, pipes and devices stay as they are
        }
        // Only a file that holds something: ext4 takes a truncation as a rewrite in place and then writes the new
        // data back at close, which would make a join into a new file wait for the disk. A file that was empty
        // when opened holds something only once this join wrote to it.
        if (struct stat st{}; native_->SizeWhenOpened() == 0 && ::fstat(fd_, &st) == 0 && st.st_size == 0) {
            return kIoOk;
        }
        const auto step = native_->Step();
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
            return LastError();
        }
        native_->Emptied();
        return kIoOk;
    }

    std::optional<FileIdentity> Identity() const override { return identity_; }
    bool EmptyWhenOpened() const override { return native_ && native_->SizeWhenOpened() == 0; }
    NativeFile* Native() override { return native_ ? &*native_ : nullptr; }

private:
    int fd_;
    bool owned_;
    bool flushable_ = false;                // a regular file or a block device that this object opened
    std::optional<FileIdentity> identity_;  // set for a regular file, standard streams included
    std::optional<NativeFile> native_;      // set for a regular file that this object opened
};

// A standard stream as the process has it. If the descriptor is closed, the stream is a null stream: it must not
// pick up whatever file the join opens next under that number.
OpenResult StandardStream(int fd) {
    const bool present = ::fcntl(fd, F_GETFD) != -1;
    return {kIoOk, std::make_unique<PosixFile>(present ? fd : -1, false)};
}

// Never on descriptors 0 to 2: where the process lacks a standard stream, a file there would be taken for that
// stream, by this join (a target read back as standard input) or by anyone writing to standard error.
int Open(const char* name, int flags) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR && !StopAskedOnThisThread());  // a pipe nobody opens waits in open
    if (fd >= 0 && fd <= STDERR_FILENO) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = moved;
    }
    return fd;
}

// The source these bytes name; nullptr is standard input.
OpenResult OpenSourceNamed(const char* name) {
    if (!name) {
        return StandardStream(STDIN_FILENO);
    }
    // Read-only: the join never writes a source, so files on read-only media or without write rights join.
    // Non-blocking only while opening: a named pipe without a writer would otherwise hold the open for good.
    const int fd = Open(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return {errno == ENOENT ? MissingSourceCode(name) : LastError(), nullptr};
    }
    auto file = std::make_unique<PosixFile>(fd, true);
    // Reads of regular files ignore the flag; a pipe or a device then waits for its data as any reader does.
    if (!file->Native()) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return {LastError(), nullptr};
        }
    }
    return {kIoOk, std::move(file)};
}

// What the system knows of the file these bytes name now (nullptr: standard input), without opening it.
std::optional<struct stat> StatNamed(const char* name) {
    struct stat st{};
    if (!name) {
        return ::fstat(STDIN_FILENO, &st) == 0 ? std::optional(st) : std::nullopt;
    }
    return ::stat(name, &st) == 0 ? std::optional(st) : std::nullopt;
}

std::optional<std::uint64_t> RegularSize(const struct stat& st) {
    return S_ISREG(st.st_mode) ? std::optional(static_cast<std::uint64_t>(st.st_size)) : std::nullopt;
}

FileFacts FactsFrom(const std::optional<struct stat>& st) {
    return st ? FileFacts{RegularIdentity(*st), RegularSize(*st)} : FileFacts{std::nullopt, std::nullopt, true};
}

// A join's sources, each turned into its bytes once, all in one buffer: a join of many small sources would
// otherwise spend more on converting each path twice, and on a string for each, than on the system's calls.
class PosixSourcePaths final : public SourcePaths {
public:
    explicit PosixSourcePaths(const SourceList& sources) {
        std::size_t units = 0;
        for (const auto& path : sources) {
            units += path.size() + 1;
        }
        bytes_.reserve(units);  // one byte per unit for ASCII paths, which most are
        at_.reserve(sources.size());
        for (const auto& path : sources) {
            const std::size_t start = bytes_.size();
            const bool named = !path.empty() && AppendSystemPath(path, bytes_);
            if (!named) {
                bytes_.resize(start);
            }
            at_.push_back(path.empty() ? kStandardInput : named ? start : kInvalid);
            bytes_ += '\0';
        }
    }

    std::optional<std::uint64_t> SizeOf(std::size_t index) override { return FactsOf(index).size; }
    FileFacts FactsOf(std::size_t index) override { return FactsFrom(StatOf(index)); }
    OpenResult Open(std::size_t index) override {
        return at_[index] == kInvalid ? OpenResult{codes::kInvalidName, nullptr} : OpenSourceNamed(Name(index));
    }

private:
    static constexpr std::size_t kStandardInput = std::string::npos;
    static constexpr std::size_t kInvalid = std::string::npos - 1;  // no name has these bytes

    const char* Name(std::size_t index) const {
        return at_[index] == kStandardInput ? nullptr : bytes_.c_str() + at_[index];
    }
    std::optional<struct stat> StatOf(std::size_t index) const {
        return at_[index] == kInvalid ? std::nullopt : StatNamed(Name(index));
    }

    std::string bytes_;            // every name, each ended by a NUL
    std::vector<std::size_t> at_;  // where each source's name begins in bytes_
};

class PosixFileLayer final : public FileLayer {
public:
    explicit PosixFileLayer(CopyMethod fastest) : fastest_(fastest) {}

    bool CopyRestInKernel(File& source, File& target, const CopiedSoFar& copied) override {
        NativeFile* from = source.Native();
        NativeFile* to = target.Native();
        return fastest_ != CopyMethod::kReadWrite && from && to && CopyInKernel(fastest_, *from, *to, copied);
    }

    OpenResult OpenTarget(std::u16string_view path) override {
        if (path.empty()) {
            return StandardStream(STDOUT_FILENO);
        }
        const auto name = SystemPath(path);
        if (!name) {
            return {codes::kInvalidName, nullptr};
        }
        // Whether the open creates the file decides how the join guards against a target among its sources.
        bool created = true;
        int fd = Open(name->c_str(), O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = Open(name->c_str(), O_RDWR | O_CREAT);
        }
        if (fd < 0) {
            // Creating only fails with ENOENT when a folder on the path is missing.
            return {errno == ENOENT ? codes::kPathNotFound : LastError(), nullptr};
        }
        return {kIoOk, std::make_unique<PosixFile>(fd, true), created};
    }

    OpenResult OpenSource(std::u16string_view path) override {
        if (path.empty()) {
            return OpenSourceNamed(nullptr);
        }
        const auto name = SystemPath(path);
        return name ? OpenSourceNamed(name->c_str()) : OpenResult{codes::kInvalidName, nullptr};
    }

    std::optional<FileIdentity> IdentityOf(std::u16string_view path) override { return FactsOf(path).identity; }
    IoCode Remove(std::u16string_view path) override {
        const auto name = SystemPath(path);
        if (!name) {
            return codes::kInvalidName;
        }
        return ::unlink(name->c_str()) == 0 ? kIoOk : LastError();
    }
    std::optional<std::uint64_t> SizeOf(std::u16string_view path) override { return FactsOf(path).size; }
    FileFacts FactsOf(std::u16string_view path) override { return FactsFrom(StatOf(path)); }

    std::unique_ptr<SourcePaths> SourcesOf(const SourceList& sources) override {
        return std::make_unique<PosixSourcePaths>(sources);
    }

private:
    CopyMethod fastest_;

    // What the system knows of the file path names now (the empty path: standard input), without opening it.
    static std::optional<struct stat> StatOf(std::u16string_view path) {
        if (path.empty()) {
            return StatNamed(nullptr);
        }
        const auto name = SystemPath(path);
        return name ? StatNamed(name->c_str()) : std::nullopt;
    }
};

}  // namespace

std::unique_ptr<FileLayer> MakePosixFileLayer(CopyMethod fastest) {
    return std::make_unique<PosixFileLayer>(fastest);
}

std::span<const CopyMethod> CopyMethodsOfThisSystem() {
    static constexpr CopyMethod kMethods[] = {CopyMethod::kCopyFileRange, CopyMethod::kSendFile,
                                              CopyMethod::kReadWrite};
    return kMethods;
}

std::unique_ptr<FileLayer> MakeFileLayer(CopyMethod fastest) {
    return MakePosixFileLayer(fastest);
}

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer(CopyMethod::kCopyFileRange);
    return layer;
}

}  // namespace kettwerk

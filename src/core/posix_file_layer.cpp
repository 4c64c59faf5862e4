// The file layer on POSIX systems: open(2), read(2), write(2), close(2), errno translated to Windows codes.

#include "posix_file_layer.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "errno_codes.h"
#include "file_layer.h"
#include "io_codes.h"
#include "utf.h"

namespace kettwerk {
namespace {

IoCode LastError() {
    return WindowsCodeFromErrno(errno);
}

// The bytes of the name the path stands for, without NUL: UTF-8, with the bytes of names that are not UTF-8
// carried through as escapes. A text that no name produces cannot be handed over unchanged, and any other form
// would name a different file.
std::optional<std::string> SystemPath(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return PathBytesFromUtf16(path);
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
    // What the join asks of a file (its identity, whether it can be emptied or copied in the kernel) is read here,
    // once: nothing else changes the file's kind while the join holds it.
    PosixFile(int fd, bool owned) : fd_(fd), owned_(owned) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
            identity_ = RegularIdentity(st);
            if (owned_ && identity_) {
                regularSize_ = static_cast<std::uint64_t>(st.st_size);
            }
        }
    }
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
        if (fd_ < 0 || !regularSize_) {
            return kIoOk;  // streams, pipes and devices stay as they are
        }
        // Only a file that holds something: ext4 takes a truncation as a rewrite in place and then writes the new
        // data back at close, which would make a join into a new file wait for the disk. A file that was empty
        // when opened holds something only once this join wrote to it.
        if (struct stat st{}; *regularSize_ == 0 && ::fstat(fd_, &st) == 0 && st.st_size == 0) {
            return kIoOk;
        }
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
            return LastError();
        }
        return kIoOk;
    }

    std::optional<FileIdentity> Identity() const override { return identity_; }
    bool EmptyWhenOpened() const override { return regularSize_ == std::uint64_t{0}; }

    // The descriptor of a regular file, or -1: only those two take the kernel's copy paths.
    int RegularFd() const { return regularSize_ ? fd_ : -1; }
    // The size of a regular file when it was opened.
    std::uint64_t SizeWhenOpened() const { return regularSize_.value_or(0); }

    // Whether reserving a source's blocks before copying it in pays on this file's file system. On ext4 every
    // page written otherwise gets a delayed allocation of its own; tmpfs would zero the pages first, and XFS and
    // btrfs share extents instead of copying. Asked once, for the target.
    bool ReservesAhead() {
        if (!reservesAhead_) {
            struct statfs fs {};
            reservesAhead_ = ::fstatfs(fd_, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
        }
        return *reservesAhead_;
    }

private:
    int fd_;
    bool owned_;
    std::optional<FileIdentity> identity_;      // set for a regular file, standard streams included
    std::optional<std::uint64_t> regularSize_;  // set for a regular file that this object opened
    std::optional<bool> reservesAhead_;
};

// Reserves `size` bytes of blocks behind the target's end without changing its size; a failure (a full disk)
// is left for the copy to meet and report.
void Reserve(int target, std::uint64_t size) {
    const off_t end = ::lseek(target, 0, SEEK_CUR);
    if (end >= 0) {
        ::fallocate(target, FALLOC_FL_KEEP_SIZE, end, static_cast<off_t>(size));
    }
}

// Gives back what a reservation holds behind the target's end once the copy stopped short of it, so that the
// target takes exactly the blocks of the bytes it holds. Truncating to the size the file has frees the blocks
// behind it; a hole cannot be punched there.
void GiveBackReserve(int target) {
    const off_t end = ::lseek(target, 0, SEEK_CUR);
    if (end >= 0) {
        ::ftruncate(target, end);
    }
}

// Into a new file, a source below this size gains less from a reservation than the call costs (measured: 1.09
// against 1.01 times cat for 1,000 sources of 64 KiB). Into a file that held data, whose blocks the join has just
// given back, every source gains (1.06 against 1.36).
constexpr std::uint64_t kReserveFrom = std::uint64_t{1} << 20;

// As much per call as the kernel takes; it returns sooner where it must.
constexpr std::size_t kKernelChunk = std::size_t{1} << 30;

struct KernelCopy {
    std::uint64_t bytes = 0;
    bool atEnd = false;  // the call reported 0: the source's end, not a failure
};

// Copies from the current positions until the call reports 0 or fails; the caller carries on from there.
template <typename Call>
KernelCopy CopyWhileItMoves(Call call) {
    KernelCopy copy;
    for (;;) {
        const ssize_t moved = call();
        if (moved > 0) {
            copy.bytes += static_cast<std::uint64_t>(moved);
        } else if (moved == 0 || errno != EINTR) {
            copy.atEnd = moved == 0;
            return copy;
        }
    }
}

// A standard stream as the process has it. If the descriptor is closed, the stream is a null stream: it must not
// pick up whatever file the join opens next under that number.
OpenResult StandardStream(int fd) {
    const bool present = ::fcntl(fd, F_GETFD) != -1;
    return {kIoOk, std::make_unique<PosixFile>(present ? fd : -1, false)};
}

class PosixFileLayer final : public FileLayer {
public:
    explicit PosixFileLayer(CopyMethod fastest) : fastest_(fastest) {}

    // copy_file_range first (it shares extents where the file system can), then sendfile, which also crosses file
    // systems and picks up where copy_file_range refused or stopped early. Whatever either leaves is the read
    // loop's, which also confirms the end of a source whose end the kernel did not report.
    bool CopyRestInKernel(File& source, File& target) override {
        if (fastest_ == CopyMethod::kReadWrite) {
            return false;
        }
        const auto& from = static_cast<PosixFile&>(source);
        auto& to = static_cast<PosixFile&>(target);
        const int in = from.RegularFd();
        const int out = to.RegularFd();
        if (in < 0 || out < 0) {
            return false;
        }
        const std::uint64_t size = from.SizeWhenOpened();
        const bool reserved = size > 0 && (size >= kReserveFrom || to.SizeWhenOpened() > 0) && to.ReservesAhead();
        if (reserved) {
            Reserve(out, size);
        }
        KernelCopy copied;
        if (fastest_ == CopyMethod::kCopyFileRange) {
            copied = CopyWhileItMoves([&] { return ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0); });
        }
        // Short of the size it had: refused, or a file system that ends copy_file_range early.
        if (copied.bytes < size || fastest_ == CopyMethod::kSendFile) {
            const KernelCopy sent = CopyWhileItMoves([&] { return ::sendfile(out, in, nullptr, kKernelChunk); });
            copied = {copied.bytes + sent.bytes, sent.atEnd};
        }
        if (reserved && copied.bytes < size) {
            GiveBackReserve(out);
        }
        // The end is only trusted from a file that reported a size: procfs and the like say 0 and hold more.
        return size > 0 && copied.atEnd && copied.bytes >= size;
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
        int fd = Open(*name, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = Open(*name, O_RDWR | O_CREAT);
        }
        if (fd < 0) {
            // Creating only fails with ENOENT when a folder on the path is missing.
            return {errno == ENOENT ? codes::kPathNotFound : LastError(), nullptr};
        }
        return {kIoOk, std::make_unique<PosixFile>(fd, true), created};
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
        // Non-blocking only while opening: a named pipe without a writer would otherwise hold the open for good.
        const int fd = Open(*name, O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            return {errno == ENOENT ? MissingSourceCode(*name) : LastError(), nullptr};
        }
        auto file = std::make_unique<PosixFile>(fd, true);
        // Reads of regular files ignore the flag; a pipe or a device then waits for its data as any reader does.
        if (file->RegularFd() < 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                return {LastError(), nullptr};
            }
        }
        return {kIoOk, std::move(file)};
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
    CopyMethod fastest_;

    // Never on descriptors 0 to 2: where the process lacks a standard stream, a file there would be taken for
    // that stream, by this join (a target read back as standard input) or by anyone writing to standard error.
    static int Open(const std::string& name, int flags) {
        int fd;
        do {
            fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 && fd <= STDERR_FILENO) {
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            const int saved = errno;
            ::close(fd);
            errno = saved;
            fd = moved;
        }
        return fd;
    }
};

}  // namespace

std::unique_ptr<FileLayer> MakePosixFileLayer(CopyMethod fastest) {
    return std::make_unique<PosixFileLayer>(fastest);
}

std::unique_ptr<FileLayer> MakeFileLayer(CopyMethod fastest) {
    return MakePosixFileLayer(fastest);
}

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer(CopyMethod::kCopyFileRange);
    return layer;
}

}  // namespace kettwerk

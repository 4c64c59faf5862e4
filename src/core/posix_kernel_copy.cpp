// The data copy of the POSIX file layer inside the kernel: copy_file_range and sendfile between two regular
// files, with blocks reserved ahead on ext4. The decisions around it (which files, what is left to the read loop)
// are the layer's.

#include "posix_kernel_copy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kettwerk {
namespace {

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
// behind it; a hole cannot be punched there. A failure changes no byte of the target, only leaves it holding
// blocks it does not use until it is next emptied, so it is not worth failing the join for.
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

}  // namespace

bool NativeFile::ReservesAhead() {
    if (!reservesAhead_) {
        struct statfs fs {};
        reservesAhead_ = ::fstatfs(fd_, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
    }
    return *reservesAhead_;
}

bool CopyInKernel(CopyMethod fastest, NativeFile& source, NativeFile& target) {
    const int in = source.Descriptor();
    const int out = target.Descriptor();
    const std::uint64_t size = source.SizeWhenOpened();
    const bool reserved = size > 0 && (size >= kReserveFrom || target.SizeWhenOpened() > 0) && target.ReservesAhead();
    if (reserved) {
        Reserve(out, size);
    }
    KernelCopy copied;
    if (fastest == CopyMethod::kCopyFileRange) {
        copied = CopyWhileItMoves([&] { return ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0); });
    }
    // Short of the size it had: refused, or a file system that ends copy_file_range early.
    if (copied.bytes < size || fastest == CopyMethod::kSendFile) {
        const KernelCopy sent = CopyWhileItMoves([&] { return ::sendfile(out, in, nullptr, kKernelChunk); });
        copied = {copied.bytes + sent.bytes, sent.atEnd};
    }
    if (reserved && copied.bytes < size) {
        GiveBackReserve(out);
    }
    // The end is only trusted from a file that reported a size: procfs and the like say 0 and hold more.
    return size > 0 && copied.atEnd && copied.bytes >= size;
}

}  // namespace kettwerk

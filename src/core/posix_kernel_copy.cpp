// The data copy of the POSIX file layer inside the kernel: copy_file_range and sendfile between two regular
// files, with blocks reserved ahead on ext4. The decisions around it (which files, what is left to the read loop)
// are the layer's.

#include "posix_kernel_copy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace kettwerk {
namespace {

// A reservation reaches as far ahead as the target already holds, up to this: the calls stay few however many
// sources a join has (a dozen for a thousand small ones), and what the last one reserved in vain is at most
// what was written.
constexpr std::uint64_t kMostAhead = std::uint64_t{64} << 20;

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

void NativeFile::ReserveFor(std::uint64_t size) {
    const std::uint64_t end = end_;
    if (end + size <= reservedTo_) {
        return;
    }
    const std::uint64_t from = std::max(end, reservedTo_);
    const std::uint64_t length = std::max(end + size - from, std::min(end, kMostAhead));
    // A reservation that fails for want of space may have taken part of it all the same: it is given back with
    // the rest at the end, and what it reached is not asked for again.
    ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(length));
    reservedTo_ = from + length;
}

// Truncating to the size the file has frees the blocks behind it; a hole cannot be punched there. A failure
// changes no byte of the file, only leaves it holding blocks it does not use until it is next emptied, so it is
// not worth failing the join for.
void NativeFile::GiveBackReserve() {
    if (reservedTo_ == 0) {
        return;
    }
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end >= 0 && static_cast<std::uint64_t>(end) < reservedTo_) {
        ::ftruncate(fd_, end);
    }
    reservedTo_ = 0;
}

bool CopyInKernel(CopyMethod fastest, NativeFile& source, NativeFile& target) {
    const int in = source.Descriptor();
    const int out = target.Descriptor();
    const std::uint64_t size = source.SizeWhenOpened();
    // Every source, small ones too: the reservations grow with the target, so a thousand sources cost a dozen
    // calls, and a page written into reserved blocks needs no delayed allocation of its own.
    if (size > 0 && target.ReservesAhead()) {
        target.ReserveFor(size);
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
    target.Moved(copied.bytes);
    // The end is only trusted from a file that reported a size: procfs and the like say 0 and hold more.
    return size > 0 && copied.atEnd && copied.bytes >= size;
}

}  // namespace kettwerk

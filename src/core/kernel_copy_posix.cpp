// The data copy of the POSIX file layer inside the kernel: copy_file_range and sendfile between two regular
// files, with blocks reserved ahead on ext4. The decisions around it (which files, what is left to the read loop)
// are the layer's.

#include "kernel_copy_posix.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <set>
#include <thread>

#include "file_layer.h"
#include "join_stop.h"

namespace kettwerk {
namespace {

// As much per step as where nothing is reserved: small enough that the share of a big source moves while it is
// copied (a step costs one call, nothing measurable beside 64 MiB of data), and the kernel returns sooner where
// it must.
constexpr std::size_t kKernelChunk = std::size_t{64} << 20;

// The targets that hold reservations, for an exit that does not wait for the join. A file is added on the join's
// thread before its first step and removed as it is destroyed, never while its step is taken: the exit's
// give-back takes this lock and then each file's step, and must not wait for a thread that waits for this lock.
std::mutex registryLock;
// Set by the first SettleTargetsForExit(): from then on no copy step begins. A flag and not only the steps'
// locks: a copy takes its step again at once after each one, and the thread that asks for the exit would keep
// losing the lock to it.
std::atomic<bool> exitAsked{false};
std::set<NativeFile*>& Registry() {
    static auto* files = new std::set<NativeFile*>;  // never destroyed: an exit may come during static destruction
    return *files;
}

struct KernelCopy {
    std::uint64_t bytes = 0;
    bool atEnd = false;  // the call reported 0: the source's end, not a failure
};

// Copies from the current positions until the call reports 0 or fails; the caller carries on from there. A step of
// the target moves at most `most` bytes, in as many calls as that takes: a small source's copy and the call that
// finds its end share one. Into a target that reserves ahead a step is small, and blocks are reserved for what it
// may still copy of the `left` bytes the source is expected to hold: a call that only finds the end needs none.
// After a step that filled its room, `copied` hears the bytes copied so far, counted from `before`.
template <typename Call>
KernelCopy CopyWhileItMoves(NativeFile& target, bool reserve, std::uint64_t left, std::uint64_t before,
                            const CopiedSoFar& copied, Call call) {
    const std::size_t most = reserve ? static_cast<std::size_t>(NativeFile::kReserveStep) : kKernelChunk;
    KernelCopy copy;
    for (;;) {
        ssize_t moved;
        {
            const auto step = target.Step();
            std::size_t room = most;
            do {
                if (reserve && copy.bytes < left) {
                    target.ReserveFor(std::min<std::uint64_t>(room, left - copy.bytes));
                }
                moved = call(room);
                if (moved > 0) {
                    target.EndMovedBy(static_cast<std::uint64_t>(moved));
                    copy.bytes += static_cast<std::uint64_t>(moved);
                    room -= static_cast<std::size_t>(moved);
                }
            } while (moved > 0 && room > 0);
        }
        if (moved > 0) {
            copied(before + copy.bytes);
            continue;
        }
        if (moved == 0 || errno != EINTR || StopAskedOnThisThread()) {
            copy.atEnd = moved == 0;
            return copy;
        }
    }
}

// Whether a read at the current position finds nothing more, without moving the position: what it finds is the
// caller's read loop's to copy.
bool ReadFindsTheEnd(int fd) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) {
        return false;
    }
    std::byte probe;
    ssize_t got;
    do {
        got = ::pread(fd, &probe, 1, at);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

}  // namespace

NativeFile::~NativeFile() {
    if (registered_) {
        const std::lock_guard lock(registryLock);
        Registry().erase(this);
    }
}

bool NativeFile::ReservesAhead() {
    if (!reservesAhead_) {
        struct statfs fs{};
        reservesAhead_ = ::fstatfs(fd_, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
        if (*reservesAhead_) {
            const std::lock_guard lock(registryLock);
            Registry().insert(this);
            registered_ = true;
        }
    }
    return *reservesAhead_;
}

void NativeFile::ReserveFor(std::uint64_t size) {
    const std::uint64_t end = end_;
    if (end + size <= reservedTo_) {
        return;
    }
    // One step ahead, so that a run of small sources costs one call for every few MiB; what a killed process
    // leaves reserved is at most that step.
    const std::uint64_t from = std::max(end, reservedTo_);
    const std::uint64_t to = end + kReserveStep;
    // A reservation that fails for want of space may have taken part of it all the same: it is given back with
    // the rest at the end, and what it reached is not asked for again.
    ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(to - from));
    reservedTo_ = to;
}

// Truncating to the size the file has frees the blocks behind it; a hole cannot be punched there. A failure
// changes no byte of the file, only leaves it holding blocks it does not use until it is next emptied, so it is
// not worth failing the join for.
void NativeFile::GiveBackReserveInStep() {
    if (reservedTo_ == 0 || fd_ < 0) {
        return;
    }
    struct stat st{};
    if (::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < reservedTo_) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, st.st_size);  // a failure is left alone, as said
    }
    reservedTo_ = 0;
}

void NativeFile::GiveBackReserve() {
    const auto step = Step();
    GiveBackReserveInStep();
}

void NativeFile::Release() {
    const auto step = Step();
    GiveBackReserveInStep();
    fd_ = -1;
}

std::unique_lock<std::timed_mutex> NativeFile::Step() {
    if (!registered_) {
        return {};
    }
    while (exitAsked.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::hours(1));  // the process ends meanwhile
    }
    return std::unique_lock(step_);
}

bool NativeFile::SettleForExit(std::chrono::milliseconds patience) {
    if (settled_) {
        return true;
    }
    if (!step_.try_lock_for(patience)) {
        return false;
    }
    // Never unlocked: the process ends with the target as it is now.
    GiveBackReserveInStep();
    settled_ = true;
    return true;
}

bool SettleTargetsForExit(std::chrono::milliseconds patience) {
    exitAsked.store(true, std::memory_order_release);
    const std::lock_guard lock(registryLock);
    for (NativeFile* file : Registry()) {
        if (!file->SettleForExit(patience)) {
            return false;
        }
    }
    return true;
}

bool CopyInKernel(CopyMethod fastest, NativeFile& source, NativeFile& target, const CopiedSoFar& told) {
    // Off the page it has in the source, every page of the source lands on two of the target's, and the kernel's
    // copy (through splice, one pipe buffer of 4 KiB a call) writes each page twice: the parts after one whose
    // size is no multiple of 4 KiB, as real split files are (decimal sizes). A read loop is faster there.
    static const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (target.End() % page != 0) {
        return false;
    }
    const int in = source.Descriptor();
    const int out = target.Descriptor();
    const std::uint64_t size = source.SizeWhenOpened();
    // Every source, small ones too: one reservation covers several of them, and a page written into reserved
    // blocks needs no delayed allocation of its own. Files that report no size (procfs) are not worth it.
    const bool reserve = size > 0 && target.ReservesAhead();
    KernelCopy copied;
    if (fastest == CopyMethod::kCopyFileRange) {
        copied = CopyWhileItMoves(target, reserve, size, 0, told, [&](std::size_t most) {
            return ::copy_file_range(in, nullptr, out, nullptr, most, 0);
        });
    }
    // Short of the size it had: refused, or a file system that ends copy_file_range early.
    if (copied.bytes < size || fastest == CopyMethod::kSendFile) {
        const std::uint64_t left = size > copied.bytes ? size - copied.bytes : 0;
        const KernelCopy sent = CopyWhileItMoves(target, reserve, left, copied.bytes, told,
                                                 [&](std::size_t most) { return ::sendfile(out, in, nullptr, most); });
        copied = {copied.bytes + sent.bytes, sent.atEnd};
    }
    // The end is only trusted from a file that reported a size: procfs and the like say 0 and hold more.
    if (size == 0 || !copied.atEnd || copied.bytes < size) {
        return false;
    }
    // And only where a read finds it too. The kernel's copy calls end at the size the file system reports, and a
    // network or FUSE file system may report less than a read gives (attributes cached while the file grows).
    return ReadFindsTheEnd(in);
}

}  // namespace kettwerk

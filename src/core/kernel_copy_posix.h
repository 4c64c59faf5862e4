#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "copy_method.h"
#include "file_layer.h"

namespace kettwerk {

// A regular file that the POSIX layer opened itself, as the kernel's copy sees it: its descriptor and the size it
// had when it was opened. Files reach it only through File::Native(), which a file that wraps another does not
// pass on, so that no copy can bypass what such a file does to reads and writes.
//
// A target that reserves blocks ahead is known to SettleTargetsForExit(), which may give its reservation back
// from another thread while the join runs: every change to such a file (a write, a copy step, emptying it,
// letting it go) happens inside a Step().
class NativeFile {
public:
    NativeFile(int fd, std::uint64_t sizeWhenOpened) : fd_(fd), sizeWhenOpened_(sizeWhenOpened) {}
    ~NativeFile();
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    int Descriptor() const { return fd_; }
    std::uint64_t SizeWhenOpened() const { return sizeWhenOpened_; }
    // Whether reserving a source's blocks before copying it in pays on this file's file system. On ext4 every
    // page written otherwise gets a delayed allocation of its own; tmpfs would zero the pages first, and XFS and
    // btrfs share extents instead of copying. Asked once, for the target, on the join's thread.
    bool ReservesAhead();
    // One change to the file, held apart from an exit's give-back; a file that reserves nothing needs no guard.
    // Once an exit has been asked for, no step begins: the thread that asks waits here until the process ends.
    std::unique_lock<std::timed_mutex> Step();
    // The file's own writes and copies moved its end by `bytes`. Reservations follow the end so, without asking
    // the kernel before every source; nothing else relies on it.
    void EndMovedBy(std::uint64_t bytes) { end_ += bytes; }
    // Where the file's writes and copies have moved its end to, since it was opened or emptied.
    std::uint64_t End() const { return end_; }
    // Inside a step, before `size` (at most kReserveStep) more bytes are written: makes sure that blocks are
    // reserved for them behind the end, and where they are not, reserves up to kReserveStep ahead, without
    // changing the file's size. A failure (a disk too full) is left for the copy to meet and report if the bytes
    // do not fit.
    void ReserveFor(std::uint64_t size);
    // Gives back what is reserved behind the file's end, so that it takes exactly the blocks of the bytes it
    // holds. Before the file is flushed or closed, whether the join succeeded or not.
    void GiveBackReserve();
    // Inside a step: the file was emptied, and every block with it.
    void Emptied() { end_ = reservedTo_ = 0; }
    // Gives the reservation back and forgets the descriptor, which its owner closes next: an exit's give-back
    // must never reach a descriptor number that another file may get.
    void Release();
    // For SettleTargetsForExit(): gives the reservation back and keeps the step taken, so that nothing more is
    // written. False when the step running now has not ended within `patience` (a device that hangs).
    bool SettleForExit(std::chrono::milliseconds patience);

    // Never further ahead than this is reserved: what a process killed during a join leaves reserved beyond its
    // target's end. Copies into a reserving target go in steps of this size.
    static constexpr std::uint64_t kReserveStep = std::uint64_t{4} << 20;

private:
    void GiveBackReserveInStep();

    int fd_;
    std::uint64_t sizeWhenOpened_;
    std::optional<bool> reservesAhead_;
    bool registered_ = false;  // known to SettleTargetsForExit(); set and read on the join's thread
    std::timed_mutex step_;
    bool settled_ = false;  // by SettleForExit(), on the thread that ends the process
    std::uint64_t end_ = 0;
    std::uint64_t reservedTo_ = 0;  // blocks are reserved up to this offset
};

// Copies as much of the rest of source to the end of target as the kernel does, from the current positions, in
// the order copy_file_range (it shares extents where the file system can), then sendfile (which also crosses
// file systems and picks up where copy_file_range refused or stopped early), each only where fastest allows it.
// On ext4 it copies in steps, each with the blocks reserved behind the target's end first; what the join did not
// fill is given back when the target is flushed or closed. A source whose bytes would land at a target offset off
// the page they have in the source (the source opened just now, at 0) is left to the read loop at once.
// Returns true only when the kernel reported the source's end
// after at least the size it had when opened and a read there finds nothing more (the size a file system reports
// may be short of what it holds); whatever it leaves is the caller's read loop's, which also meets and reports
// any error that stopped it. After each step that leaves more to copy, `copied` hears the bytes copied so far.
bool CopyInKernel(CopyMethod fastest, NativeFile& source, NativeFile& target, const CopiedSoFar& copied);

}  // namespace kettwerk

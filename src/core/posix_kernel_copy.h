#pragma once

#include <cstdint>
#include <optional>

#include "copy_method.h"

namespace kettwerk {

// A regular file that the POSIX layer opened itself, as the kernel's copy sees it: its descriptor and the size it
// had when it was opened. Files reach it only through File::Native(), which a file that wraps another does not
// pass on, so that no copy can bypass what such a file does to reads and writes.
class NativeFile {
public:
    NativeFile(int fd, std::uint64_t sizeWhenOpened) : fd_(fd), sizeWhenOpened_(sizeWhenOpened) {}

    int Descriptor() const { return fd_; }
    std::uint64_t SizeWhenOpened() const { return sizeWhenOpened_; }
    // Whether reserving a source's blocks before copying it in pays on this file's file system. On ext4 every
    // page written otherwise gets a delayed allocation of its own; tmpfs would zero the pages first, and XFS and
    // btrfs share extents instead of copying. Asked once, for the target.
    bool ReservesAhead();
    // The file's own writes and copies moved its end by `bytes`. Reservations follow the end so, without asking
    // the kernel before every source; nothing else relies on it.
    void Moved(std::uint64_t bytes) { end_ += bytes; }
    // Makes sure that blocks are reserved behind the end for `size` more bytes, without changing the file's size.
    // A failure (a disk too full) is left for the copy to meet and report if the bytes do not fit.
    void ReserveFor(std::uint64_t size);
    // Gives back what is reserved behind the file's end, so that it takes exactly the blocks of the bytes it
    // holds. Before the file is closed, whether the join succeeded or not.
    void GiveBackReserve();
    // The file was emptied, and every block with it.
    void Emptied() { end_ = reservedTo_ = 0; }

private:
    int fd_;
    std::uint64_t sizeWhenOpened_;
    std::optional<bool> reservesAhead_;
    std::uint64_t end_ = 0;
    std::uint64_t reservedTo_ = 0;  // blocks are reserved up to this offset
};

// Copies as much of the rest of source to the end of target as the kernel does, from the current positions, in
// the order copy_file_range (it shares extents where the file system can), then sendfile (which also crosses
// file systems and picks up where copy_file_range refused or stopped early), each only where fastest allows it.
// On ext4 blocks are reserved behind the target's end first; what the join did not fill is given back when the
// target is closed. Returns true only when the kernel reported the source's end after at least the size it had when
// opened; whatever it leaves is the caller's read loop's, which also meets and reports any error that stopped it.
bool CopyInKernel(CopyMethod fastest, NativeFile& source, NativeFile& target);

}  // namespace kettwerk

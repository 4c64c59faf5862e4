#pragma once

#include <memory>

#include "file_layer.h"

namespace kettwerk {

// The ways the POSIX back end can copy one regular file into another, fastest first. Each falls back to the next
// where the system refuses it; streams, pipes and devices always go through the read/write loop.
enum class CopyMethod {
    kCopyFileRange,  // in the kernel; reflink file systems share extents instead of copying
    kSendFile,       // in the kernel, across file systems too
    kReadWrite,      // through the join's buffer
};

// A POSIX file layer that tries no method faster than `fastest`. The system's layer starts at kCopyFileRange;
// tests and benchmarks force the slower ways with this.
std::unique_ptr<FileLayer> MakePosixFileLayer(CopyMethod fastest);

}  // namespace kettwerk

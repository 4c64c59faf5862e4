#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "file_layer.h"

namespace kettwerk {

// The ways the file layer can copy one regular file into another, fastest first. Each falls back to the next
// where the system refuses it; streams, pipes and devices always go through the read/write loop.
enum class CopyMethod {
    kCopyFileRange,  // in the kernel; reflink file systems share extents instead of copying
    kSendFile,       // in the kernel, across file systems too
    kReadWrite,      // through the join's buffer
};

// Every method this system has, fastest first: Linux all three, Windows the loop only.
std::span<const CopyMethod> CopyMethodsOfThisSystem();

// A name for reports: "CopyFileRange", "SendFile", "ReadWrite".
std::string_view CopyMethodName(CopyMethod method);

// The platform's file layer, trying no method faster than `fastest`. The system's layer starts at the fastest;
// tests and benchmarks force the slower ways with this.
std::unique_ptr<FileLayer> MakeFileLayer(CopyMethod fastest);

}  // namespace kettwerk

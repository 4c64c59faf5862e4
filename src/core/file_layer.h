#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "io_codes.h"
#include "source_list.h"

namespace kettwerk {

class NativeFile;  // the back end's own view of a file it opened, for its copy paths

// Names one file independently of the path used to reach it (device and inode, or volume serial and file index).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a path names now, as far as it is a regular file: its identity and its size.
struct FileFacts {
    std::optional<FileIdentity> identity;
    std::optional<std::uint64_t> size;
    // The name names nothing (the look-up failed): the join fails when it comes to it, so that until then it has
    // no bytes to count. False where the layer cannot tell.
    bool missing = false;
};

// Told, while one source is copied, how many of its bytes are copied so far: after a step of the copy that leaves
// more to come, so that the share of a big source moves while it is copied.
using CopiedSoFar = std::function<void(std::uint64_t bytes)>;

// How much one read or write moved, or why it failed.
struct Transfer {
    IoCode code = kIoOk;
    std::size_t bytes = 0;
};

// One open file or standard stream. Destroying it closes a file that is still open and ignores the outcome; that
// is the path of a failed join, whose first error is the one worth reporting.
class File {
public:
    virtual ~File() = default;

    // Reads at most into.size() bytes; 0 bytes means the end. Interrupted calls are retried.
    virtual Transfer Read(std::span<std::byte> into) = 0;
    // Writes once. Fewer bytes than given, without an error, is a short write for the caller to judge.
    virtual Transfer Write(std::span<const std::byte> from) = 0;
    // Puts what was written on the file's device, so that a success reported afterwards survives a pulled medium
    // or a failing disk: the errors of the write-back come here. Only files the layer opened that have a device
    // behind them (regular files, block devices); standard streams, pipes and terminals have nothing to flush.
    virtual IoCode Flush() = 0;
    // Closes a file; a standard stream stays open.
    virtual IoCode Close() = 0;
    // Empties a regular file; streams, pipes and devices cannot be emptied and are left as they are.
    virtual IoCode Empty() = 0;
    // Only regular files have one: they are what a join could destroy by reading from its own target.
    virtual std::optional<FileIdentity> Identity() const = 0;
    // A regular file that held nothing when it was opened: emptying it cannot lose anything.
    virtual bool EmptyWhenOpened() const { return false; }
    // A regular file that the back end opened itself, for the layer's own copy paths; nothing for anything else.
    // A file that wraps another keeps this default: a copy that bypassed it would bypass what it does to reads
    // and writes.
    virtual NativeFile* Native() { return nullptr; }
};

struct OpenResult {
    IoCode code = kIoOk;
    std::unique_ptr<File> file;  // set exactly when code is kIoOk
    bool created = false;        // a target that did not exist before this open
};

// The sources of one join as a layer reaches them: each looked up before the first byte is copied, then opened in
// turn, by its index in the list. A layer that turns paths into the system's own form does it once for both.
class SourcePaths {
public:
    virtual ~SourcePaths() = default;
    // As FileLayer::SizeOf and FileLayer::FactsOf for the source with this index.
    virtual std::optional<std::uint64_t> SizeOf(std::size_t index) = 0;
    virtual FileFacts FactsOf(std::size_t index) = 0;
    // As FileLayer::OpenSource.
    virtual OpenResult Open(std::size_t index) = 0;
};

// The operating system's files, as the join needs them. Paths are handed to the system whole: never shortened,
// never made absolute. An empty path names a standard stream, which is used as it is and never closed.
class FileLayer {
public:
    virtual ~FileLayer() = default;

    // For reading and writing, created if missing, its contents kept: the join empties it only once it knows that
    // the target is none of the sources. The empty path is standard output.
    virtual OpenResult OpenTarget(std::u16string_view path) = 0;
    // For reading only, without waiting for anything (a named pipe without a writer opens at once and ends at
    // once). The empty path is standard input.
    virtual OpenResult OpenSource(std::u16string_view path) = 0;
    // The identity of the regular file that path names now, found without opening it (opening a pipe can block).
    virtual std::optional<FileIdentity> IdentityOf(std::u16string_view path) = 0;
    // Removes the file the path names: a stopped join's target, once it is closed.
    virtual IoCode Remove(std::u16string_view path) = 0;
    // The size of the regular file that path names now, found the same way; nothing for anything else (a pipe, a
    // device, a folder, a missing name) and where the layer cannot tell.
    virtual std::optional<std::uint64_t> SizeOf(std::u16string_view /*path*/) { return std::nullopt; }
    // Both at once, for a caller that needs both: a layer that finds them with one look-up says so here.
    virtual FileFacts FactsOf(std::u16string_view path) { return {IdentityOf(path), SizeOf(path), false}; }
    // The sources of a join, which must outlive what this returns. Unless a layer does better, each call goes to
    // the layer's own call for the source's path.
    virtual std::unique_ptr<SourcePaths> SourcesOf(const SourceList& sources);

    // Copies as much of the rest of source to the end of target as the system can without passing it through the
    // caller's memory, and leaves both where it stopped. Returns true only when the system reported the source's
    // end after at least the size it had when it was opened, and a read there finds nothing: then nothing is left.
    // A size is a hint, never the end: a network or FUSE file system may report less than a read gives. Otherwise the
    // caller reads the source to its end itself, which finds the end, copies whatever is left, and meets (and reports,
    // with the right path) any error that stopped the fast way. `copied` hears the bytes copied after each step.
    virtual bool CopyRestInKernel(File& /*source*/, File& /*target*/, const CopiedSoFar& /*copied*/) { return false; }
};

// The back end of the platform the program runs on.
FileLayer& SystemFileLayer();

// For an end of the process that does not wait for a running join: gives back what the targets of the system's
// layer hold reserved beyond their ends, and lets no further byte reach them, so that each keeps exactly the bytes
// it holds. From the first call on, a join still running begins no further copy step or write. Returns true once
// every target is so, which takes at most the copy step that runs now; the caller ends the process then. False
// when that step has not ended within `patience` (a device that hangs): the caller keeps its window alive and
// asks again.
bool SettleTargetsForExit(std::chrono::milliseconds patience);

}  // namespace kettwerk

#include "join_job.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "io_codes.h"
#include "join_error.h"

namespace kettwerk {
namespace {

void Check(IoCode code, std::u16string_view path) {
    if (code != kIoOk) {
        throw JoinError(code, path);
    }
}

std::unique_ptr<File> OpenOrThrow(OpenResult opened, std::u16string_view path) {
    Check(opened.code, path);
    return std::move(opened.file);
}

// Copies a source to its end. A short read is not the end: pipes and terminals deliver what they have, and only a
// read of 0 bytes says that nothing more will come. After every full block, `copied` hears the source's bytes
// copied so far, counted from `before` (what the kernel's copy last told of it); a source of one block or less is told
// of by the join alone, once it is copied.
void CopyToEnd(File& in, std::u16string_view inPath, File& out, std::u16string_view outPath,
               std::span<std::byte> buffer, std::uint64_t before, const CopiedSoFar& copied, const JoinStop* stop) {
    for (std::uint64_t bytes = before;;) {
        if (stop && stop->Asked()) {
            throw JoinStopped(false);  // what happens to the target is the join's to decide
        }
        const Transfer read = in.Read(buffer);
        Check(read.code, inPath);
        if (read.bytes == 0) {
            return;
        }
        const Transfer written = out.Write(buffer.first(read.bytes));
        Check(written.code, outPath);
        if (written.bytes != read.bytes) {
            // A write cut short usually meets its cause when it goes on (a full disk, the size limit, a failing
            // device), and the kernel's copy paths report that cause: so does the loop. Only a write that stops
            // short without a reason is the short write itself.
            const Transfer rest = out.Write(buffer.subspan(written.bytes, read.bytes - written.bytes));
            Check(rest.code, outPath);
            throw JoinError(codes::kShortWrite, outPath);
        }
        bytes += read.bytes;
        if (read.bytes == buffer.size()) {
            copied(bytes);
        }
    }
}

// The sources' sizes as the join begins, for its share; none where a source has no size that can be known then or
// all together would pass what a share can count.
struct SourceSizes {
    std::vector<std::uint64_t> each;
    std::uint64_t total = 0;  // 0: the share cannot be told
};

// Looks up every source once, for its size and, when the target holds data (targetHeld), whether it is the target:
// emptying a target that is also a source would destroy that source before it is read, and reading a file while
// appending to it never ends. Identity, not the name, decides: a link or another spelling reaches the same file.
SourceSizes LookUpSources(SourcePaths& sources, std::size_t count, bool targetHeld,
                          const std::optional<FileIdentity>& targetId, std::u16string_view targetPath) {
    const bool compare = targetHeld && targetId.has_value();
    SourceSizes sizes;
    sizes.each.reserve(count);
    bool known = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (!known && !compare) {
            break;
        }
        FileFacts facts = compare ? sources.FactsOf(i) : FileFacts{std::nullopt, sources.SizeOf(i)};
        if (!facts.size && !compare) {
            facts = sources.FactsOf(i);  // no regular file: a missing name, or one without a size to tell
        }
        if (compare && facts.identity == targetId) {
            throw TargetIsSourceError(targetPath);
        }
        // A missing source ends the join where it stands; the share up to there is as known as the others make it.
        const std::optional<std::uint64_t> size = facts.missing ? 0 : facts.size;
        known = known && size && *size <= std::numeric_limits<std::uint64_t>::max() - sizes.total;
        if (known) {
            sizes.total += *size;
            sizes.each.push_back(*size);
        }
    }
    return known ? sizes : SourceSizes{};
}

}  // namespace

void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress) {
    JoinJob(target, sources, progress, SystemFileLayer());
}

namespace {

// A stopped join's target, which the join created or emptied: closed, and removed when it is a regular file (its
// identity known; standard output, pipes and devices have none) and its name still names that file. Whether it
// was removed.
bool RemoveStoppedTarget(std::u16string_view target, File& out, const std::optional<FileIdentity>& id,
                         FileLayer& files) {
    (void)out.Close();
    return !target.empty() && id && files.IdentityOf(target) == id && files.Remove(target) == kIoOk;
}

}  // namespace

void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress, FileLayer& files,
             const JoinStop* stop) {
    // From free memory, not the stack, and before any file is touched: running out of memory then costs nothing.
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(kBlockSize);
    const std::span<std::byte> block(buffer.get(), kBlockSize);

    OpenResult opened = files.OpenTarget(target);
    // The open of a pipe nobody reads waits until a stop breaks it off.
    if (opened.code != kIoOk && stop && stop->Asked()) {
        throw JoinStopped(false);
    }
    const bool created = opened.created;
    const auto out = OpenOrThrow(std::move(opened), target);
    const auto targetId = out->Identity();
    const bool emptyWhenOpened = out->EmptyWhenOpened();
    // A target that holds something is checked against every source before it is emptied. An empty one has
    // nothing to lose: the comparison below, made as each source is opened, is enough, and costs no look-up of a
    // path beyond the one for the share.
    const auto paths = files.SourcesOf(sources);
    const SourceSizes sizes = LookUpSources(*paths, sources.size(), !created && !emptyWhenOpened, targetId, target);
    Check(out->Empty(), target);

    // From here on the target is this join's own, created or emptied by it: a stop removes it. Whatever failed
    // once a stop was asked (a read it broke off) is the stop.
    try {
        const std::uint64_t total = sizes.total;
        std::uint64_t done = 0;
        progress.ShowShare(0, total);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (stop && stop->Asked()) {
                throw JoinStopped(false);
            }
            progress.MarkSource(i);
            const std::u16string& path = sources[i];
            const auto in = OpenOrThrow(paths->Open(i), path);
            // Reading the target as a source would read back what this join writes, without end. Every source is
            // compared on the descriptor that is read, whatever the target held: a path can come to name the target
            // after it was looked up (a link made while an earlier source is copied).
            if (targetId && in->Identity() == targetId) {
                // A source that reaches a target this join created did not exist when the join started (a name
                // without extension proposes itself): it is missing.
                if (created) {
                    throw JoinError(codes::kFileNotFound, path);
                }
                // A refusal says that the target keeps its contents: one that was empty is made empty again.
                if (emptyWhenOpened) {
                    Check(out->Empty(), target);
                }
                throw TargetIsSourceError(target);
            }
            // The share moves inside a source too, up to the size it had as the join began: a source that grew since
            // is counted at that size, so that the share never passes the whole.
            std::uint64_t inKernel = 0;
            // A step of the copy is also where a stop is taken.
            const CopiedSoFar copied = [&, expected = total ? sizes.each[i] : 0](std::uint64_t bytes) {
                if (stop && stop->Asked()) {
                    throw JoinStopped(false);
                }
                inKernel = bytes;
                if (total) {
                    progress.ShowShare(done + std::min(bytes, expected), total);
                }
            };
            if (!files.CopyRestInKernel(*in, *out, copied)) {
                CopyToEnd(*in, path, *out, target, block, inKernel, copied, stop);
            }
            Check(in->Close(), path);
            progress.SourceCopied(path);
            progress.RepaintNow();
            if (total) {
                done += sizes.each[i];
                progress.ShowShare(done, total);
            }
        }
        if (stop && stop->Asked()) {
            throw JoinStopped(false);
        }
        // "Fertig!" is what users delete the parts after: the bytes must be on the target's disk by then, and a
        // failing write-back is a failure of the join.
        Check(out->Flush(), target);
        Check(out->Close(), target);
    } catch (...) {
        if (stop && stop->Asked()) {
            throw JoinStopped(RemoveStoppedTarget(target, *out, targetId, files));
        }
        throw;
    }
    progress.ShowProgress(u"Fertig!");
}

}  // namespace kettwerk

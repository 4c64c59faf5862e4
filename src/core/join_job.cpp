#include "join_job.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "hasher.h"
#include "io_codes.h"
#include "join_error.h"
#include "path_separators.h"
#include "target_check.h"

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

// Where a join takes a stop: before a source, after a block or a step of the copy, after the last source, and in the
// check of the whole target (which keeps the target).
void StopIfAsked(const JoinStop* stop, bool inCheck = false) {
    if (stop && stop->Asked()) {
        throw JoinStopped(false, inCheck);  // what happens to a joined target is the join's to decide
    }
}

// Copies a source to its end. A short read is not the end: pipes and terminals deliver what they have, and only a
// read of 0 bytes says that nothing more will come. After every full block, `copied` hears the source's bytes
// copied so far, counted from `before` (what the kernel's copy last told of it); a source of one block or less is told
// of by the join alone, once it is copied.
void CopyToEnd(File& in, std::u16string_view inPath, File& out, std::u16string_view outPath,
               std::span<std::byte> buffer, std::uint64_t before, const CopiedSoFar& copied, const JoinStop* stop,
               Hasher* sum) {
    for (std::uint64_t bytes = before;;) {
        StopIfAsked(stop);
        const Transfer read = in.Read(buffer);
        Check(read.code, inPath);
        if (read.bytes == 0) {
            return;
        }
        if (sum) {
            sum->Add(buffer.first(read.bytes));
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

// A stopped join's target, which the join created or emptied: closed, and removed when it is a regular file (its
// identity known; standard output, pipes and devices have none) and its name still names that file. Whether it
// was removed.
bool RemoveStoppedTarget(std::u16string_view target, File& out, const std::optional<FileIdentity>& id,
                         FileLayer& files) {
    (void)out.Close();
    return !target.empty() && id && files.IdentityOf(target) == id && files.Remove(target) == kIoOk;
}

// "MD5 aus film.avi.md5": which sum, from which file.
std::u16string SumSource(const ExpectedSums& sums) {
    std::u16string text(HashName(sums.kind));
    text += u" aus ";
    text += sums.file;
    return text;
}

// Reads the whole target back and compares its sum with the checksum file's; a stop asked meanwhile ends the check
// and keeps the target.
void CheckWholeTarget(std::u16string_view target, const ExpectedSums& sums, JoinProgress& progress, FileLayer& files,
                      std::span<std::byte> block, const JoinStop* stop) {
    std::u16string checking = u"Prüfe ";
    checking += HashName(sums.kind);
    checking += u": ";
    checking += target;
    progress.ShowProgress(checking);
    progress.CheckingTarget();
    const auto in = OpenOrThrow(files.OpenSource(target), target);
    const auto sum = MakeHasher(sums.kind);
    for (;;) {
        StopIfAsked(stop, true);
        const Transfer read = in->Read(block);
        if (read.code != kIoOk) {
            StopIfAsked(stop, true);  // the read a stop broke off
        }
        Check(read.code, target);
        if (read.bytes == 0) {
            break;
        }
        sum->Add(block.first(read.bytes));
    }
    Check(in->Close(), target);
    if (sum->Hex() != *sums.whole) {
        std::u16string message = u"Die Prüfsumme stimmt nicht (";
        message += SumSource(sums);
        message += u"): die Zieldatei ist nicht wie erwartet - ";
        message += target;
        message += u".";
        throw JoinError(kChecksumMismatchCode, target, std::move(message));
    }
}

}  // namespace

void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress) {
    JoinJob(target, sources, progress, SystemFileLayer());
}

void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress, FileLayer& files,
             const JoinStop* stop) {
    // From free memory, not the stack, and before any file is touched: running out of memory then costs nothing.
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(kBlockSize);
    const std::span<std::byte> block(buffer.get(), kBlockSize);

    OpenResult opened = files.OpenTarget(target);
    // The open of a pipe nobody reads waits until a stop breaks it off.
    if (opened.code != kIoOk) {
        StopIfAsked(stop);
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
    // A checksum file that travels with the parts: the target is checked against it (one that can be read back,
    // a regular file), or each part it lists as it is copied.
    ExpectedSums sums = FindExpectedSums(target, sources, files);
    if (sums.whole && (target.empty() || !targetId)) {
        sums.whole.reset();
    }
    Check(out->Empty(), target);

    // From here on the target is this join's own, created or emptied by it: a stop removes it. Whatever failed
    // once a stop was asked (a read it broke off) is the stop.
    try {
        const std::uint64_t total = sizes.total;
        std::uint64_t done = 0;
        progress.ShowShare(0, total);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            StopIfAsked(stop);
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
                StopIfAsked(stop);
                inKernel = bytes;
                if (total) {
                    progress.ShowShare(done + std::min(bytes, expected), total);
                }
            };
            // A part whose sum is listed passes through the loop, which sums it as it copies.
            const bool listed = i < sums.parts.size() && sums.parts[i];
            const auto partSum = listed ? MakeHasher(sums.kind) : nullptr;
            if (listed || !files.CopyRestInKernel(*in, *out, copied)) {
                CopyToEnd(*in, path, *out, target, block, inKernel, copied, stop, partSum.get());
            }
            Check(in->Close(), path);
            if (partSum && partSum->Hex() != *sums.parts[i]) {
                std::u16string message = u"Der Teil ";
                message += FileNameOf(path);
                message += u" ist beschädigt (";
                message += SumSource(sums);
                message += u").";
                throw JoinError(kPartDamagedCode, path, std::move(message));
            }
            progress.SourceCopied(path);
            progress.RepaintNow();
            if (total) {
                done += sizes.each[i];
                progress.ShowShare(done, total);
            }
        }
        StopIfAsked(stop);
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
    if (!sums.whole) {
        // Parts checked as they were copied: all of them matched.
        progress.ShowProgress(sums.parts.empty() ? u"Fertig!"
                                                 : u"Fertig! Prüfsummen stimmen (" + SumSource(sums) + u")");
        return;
    }
    CheckWholeTarget(target, sums, progress, files, block, stop);
    std::u16string done = u"Fertig! Prüfsumme stimmt (";
    done += SumSource(sums);
    done += u")";
    progress.ShowProgress(done);
}

}  // namespace kettwerk

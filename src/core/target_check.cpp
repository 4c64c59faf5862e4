/*
 * Finds the checksums a join's result can be compared with. FindExpectedSums builds the candidate
 * paths folder by folder and hands each to SumsIn, which reads it through ReadSmallFile, parses it
 * and matches entries by file name alone, without folders. The first candidate that yields a sum
 * ends the search; one that is absent, unreadable, too big or without a matching entry just passes
 * it on to the next.
 */
#include "target_check.h"

#include <array>

#include "path_separators.h"

namespace kettwerk {
namespace {

// The checksum files a join looks for, in the order it takes them: named after the target first.
constexpr std::array<std::u16string_view, 4> kBesideTarget{u".sha256", u".sha1", u".md5", u".sfv"};
constexpr std::array<std::u16string_view, 3> kFolderLists{u"SHA256SUMS", u"SHA1SUMS", u"MD5SUMS"};

// The sums of the file at path for the target or the sources, if it has any.
std::optional<ExpectedSums> SumsIn(std::u16string_view path, std::u16string_view target, const SourceList& sources,
                                   FileLayer& files) {
    const std::u16string_view name = FileNameOf(path);
    const std::optional<HashKind> kind = KindOfChecksumFile(name);
    if (!kind) {
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadSmallFile(path, kLargestChecksumFile, files);
    if (!text) {
        return std::nullopt;
    }
    const std::vector<ChecksumEntry> entries = ChecksumEntries(*text, *kind);
    ExpectedSums sums{std::u16string(name), *kind, std::nullopt, {}};
    // An entry for the target wins over entries for sources: parts then stays empty, even in a
    // file that lists both.
    if (const ChecksumEntry* entry = EntryFor(entries, FileNameOf(target))) {
        sums.whole = entry->sum;
        return sums;
    }
    if (*kind != HashKind::kCrc32) {
        return std::nullopt;
    }
    bool listed = false;
    for (const std::u16string& source : sources) {
        const ChecksumEntry* entry = EntryFor(entries, FileNameOf(source));
        // One slot per source, listed or not, so that parts[i] belongs to sources[i]: with only
        // the second of three listed, parts is {nullopt, sum, nullopt}.
        sums.parts.push_back(entry ? std::optional(entry->sum) : std::nullopt);
        listed = listed || entry;
    }
    // Without a listed source, parts would hold only empty slots, yet Any() would be true and end
    // the search.
    return listed ? std::optional(std::move(sums)) : std::nullopt;
}

}  // namespace

std::optional<std::string> ReadSmallFile(std::u16string_view path, std::size_t most, FileLayer& files) {
    const FileFacts facts = files.FactsOf(path);
    if (!facts.identity || !facts.size || *facts.size > most) {
        return std::nullopt;  // no regular file, or too big to be what is looked for
    }
    OpenResult opened = files.OpenSource(path);
    if (opened.code != kIoOk) {
        return std::nullopt;
    }
    // The byte beyond the limit shows a file that grew after its size was taken: with most = 4, a
    // fifth byte makes have 5 and the text is refused. It also keeps the span passed to Read from
    // becoming empty, so 0 bytes read means the end of the file, not a full buffer.
    std::string text(most + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        const Transfer read = opened.file->Read(std::as_writable_bytes(std::span(text)).subspan(have));
        if (read.code != kIoOk) {
            return std::nullopt;
        }
        if (read.bytes == 0) {
            break;
        }
        have += read.bytes;
        if (have > most) {
            return std::nullopt;
        }
    }
    (void)opened.file->Close();
    text.resize(have);
    return text;
}

ExpectedSums FindExpectedSums(std::u16string_view target, const SourceList& sources, FileLayer& files) {
    std::vector<std::u16string> folders{std::u16string(FolderOf(target))};
    // Compared as text, only to spare a second search of the same folder.
    if (!sources.empty() && FolderOf(sources.front()) != folders.front()) {
        folders.emplace_back(FolderOf(sources.front()));
    }
    for (const std::u16string& folder : folders) {
        std::vector<std::u16string> candidates;
        candidates.reserve(std::size(kBesideTarget) + std::size(kFolderLists));
        for (const std::u16string_view extension : kBesideTarget) {
            candidates.push_back(folder + std::u16string(FileNameOf(target)) + std::u16string(extension));
        }
        for (const std::u16string_view list : kFolderLists) {
            candidates.push_back(folder + std::u16string(list));
        }
        for (const std::u16string& candidate : candidates) {
            if (auto sums = SumsIn(candidate, target, sources, files)) {
                return std::move(*sums);
            }
        }
    }
    return {};
}

}  // namespace kettwerk

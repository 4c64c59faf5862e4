#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checksum_list.h"
#include "file_layer.h"
#include "source_list.h"

namespace kettwerk {

// What a checksum file that travels with the parts says the join must give: the target's own sum or, from an SFV
// file that lists the parts instead (as split downloads do), each listed source's.
struct ExpectedSums {
    std::u16string file;                            // the checksum file's name, as the user is told ("film.avi.md5")
    HashKind kind = HashKind::kCrc32;               // of every sum here
    std::optional<std::string> whole;               // the target's
    std::vector<std::optional<std::string>> parts;  // by source; empty unless the file lists sources
    bool Any() const { return whole || !parts.empty(); }
};

// Looks beside the target, then beside the first source, for "<target>.sha256", ".sha1", ".md5", ".sfv", then
// "SHA256SUMS", "SHA1SUMS", "MD5SUMS"; the first that has an entry for the target (or, an SFV, for sources) is
// taken. Files over 1 MiB are taken for none: a checksum file is small, and a big one is something else. Never
// writes anything. Costs a look-up of each name that is not there.
ExpectedSums FindExpectedSums(std::u16string_view target, const SourceList& sources, FileLayer& files);

// The text of a small file (at most `most` bytes), or nothing.
std::optional<std::string> ReadSmallFile(std::u16string_view path, std::size_t most, FileLayer& files);

inline constexpr std::size_t kLargestChecksumFile = std::size_t{1} << 20;

}  // namespace kettwerk

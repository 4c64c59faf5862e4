#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kettwerk {

// The kinds of checksum that travel with split files, and the names users know them by.
enum class HashKind { kCrc32, kMd5, kSha1, kSha256 };
std::u16string_view HashName(HashKind kind);  // "CRC32", "MD5", "SHA-1", "SHA-256"

// What a checksum file says of one file: its name as written (possibly with folders) and its sum in lower-case hex.
struct ChecksumEntry {
    std::u16string name;
    HashKind kind;
    std::string sum;
};

// The kind of checksum file a file's name says it is: "<x>.sha256", "SHA256SUMS" and so on; nothing for names
// that are none.
std::optional<HashKind> KindOfChecksumFile(std::u16string_view fileName);

// The entries of a checksum file of that kind, in the forms the tools write: "SUM  name" and "SUM *name"
// (sha256sum, md5sum; a leading backslash escapes the name), "ALG (name) = SUM" (the BSD tag form) and, in SFV
// files, "name SUM" with ";" comments. A line whose sum does not have the kind's length is left out. The text is
// UTF-8.
std::vector<ChecksumEntry> ChecksumEntries(std::string_view text, HashKind kind);

// The entry whose name's last path component is fileName, if any.
const ChecksumEntry* EntryFor(const std::vector<ChecksumEntry>& entries, std::u16string_view fileName);

}  // namespace kettwerk

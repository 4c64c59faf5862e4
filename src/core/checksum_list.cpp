#include "checksum_list.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "utf.h"

namespace kettwerk {
namespace {

struct KindFacts {
    HashKind kind;
    std::u16string_view name;
    std::u16string_view extension;  // of "<file>.<extension>"
    std::u16string_view list;       // the list of a folder's files
    std::size_t hexDigits;
    std::string_view tag;  // in "ALG (name) = SUM"
};

constexpr std::array<KindFacts, 4> kKinds{{
    {HashKind::kSha256, u"SHA-256", u".sha256", u"SHA256SUMS", 64, "SHA256"},
    {HashKind::kSha1, u"SHA-1", u".sha1", u"SHA1SUMS", 40, "SHA1"},
    {HashKind::kMd5, u"MD5", u".md5", u"MD5SUMS", 32, "MD5"},
    {HashKind::kCrc32, u"CRC32", u".sfv", u"", 8, "CRC32"},
}};

const KindFacts& FactsOf(HashKind kind) {
    return *std::find_if(kKinds.begin(), kKinds.end(), [kind](const KindFacts& k) { return k.kind == kind; });
}

bool IsHex(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// sha256sum writes a name with a backslash or a line break as "\SUM  name", with those escaped.
std::string Unescaped(std::string_view name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 1 < name.size()) {
            ++i;
            plain += name[i] == 'n' ? '\n' : name[i];
        } else {
            plain += name[i];
        }
    }
    return plain;
}

std::optional<ChecksumEntry> Entry(std::string_view name, std::string_view sum, const KindFacts& kind) {
    if (name.empty() || sum.size() != kind.hexDigits || !IsHex(sum)) {
        return std::nullopt;
    }
    return ChecksumEntry{Utf16FromPathBytes(name), kind.kind, Lower(sum)};
}

// "ALG (name) = SUM"
std::optional<ChecksumEntry> TaggedEntry(std::string_view line, const KindFacts& kind) {
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(") = ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
        return std::nullopt;
    }
    std::string tag = Lower(line.substr(0, open));
    tag.erase(std::remove(tag.begin(), tag.end(), '-'), tag.end());
    if (tag != Lower(kind.tag)) {
        return std::nullopt;
    }
    return Entry(line.substr(open + 2, close - open - 2), line.substr(close + 4), kind);
}

std::optional<ChecksumEntry> LineEntry(std::string_view line, const KindFacts& kind) {
    if (auto tagged = TaggedEntry(line, kind)) {
        return tagged;
    }
    if (kind.kind == HashKind::kCrc32) {
        // "name SUM": the sum is the last word.
        const std::size_t space = line.find_last_of(" \t");
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        return Entry(Trimmed(line.substr(0, space)), line.substr(space + 1), kind);
    }
    const bool escaped = line.front() == '\\';
    if (escaped) {
        line.remove_prefix(1);
    }
    // "SUM  name" (text mode) or "SUM *name" (binary mode).
    if (line.size() < kind.hexDigits + 2 || line[kind.hexDigits] != ' ' ||
        (line[kind.hexDigits + 1] != ' ' && line[kind.hexDigits + 1] != '*')) {
        return std::nullopt;
    }
    const std::string name =
        escaped ? Unescaped(line.substr(kind.hexDigits + 2)) : std::string(line.substr(kind.hexDigits + 2));
    return Entry(name, line.substr(0, kind.hexDigits), kind);
}

}  // namespace

std::u16string_view HashName(HashKind kind) {
    return FactsOf(kind).name;
}

std::optional<HashKind> KindOfChecksumFile(std::u16string_view fileName) {
    for (const KindFacts& kind : kKinds) {
        if (!kind.list.empty() && fileName == kind.list) {
            return kind.kind;
        }
        if (fileName.size() > kind.extension.size() && fileName.ends_with(kind.extension)) {
            return kind.kind;
        }
    }
    return std::nullopt;
}

std::vector<ChecksumEntry> ChecksumEntries(std::string_view text, HashKind kind) {
    const KindFacts& facts = FactsOf(kind);
    std::vector<ChecksumEntry> entries;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (auto entry = LineEntry(line, facts)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

const ChecksumEntry* EntryFor(const std::vector<ChecksumEntry>& entries, std::u16string_view fileName) {
    for (const ChecksumEntry& entry : entries) {
        const std::u16string_view name = entry.name;
        const std::size_t slash = name.find_last_of(u"/\\");
        if ((slash == std::u16string_view::npos ? name : name.substr(slash + 1)) == fileName) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace kettwerk

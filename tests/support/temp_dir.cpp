/*
 * Gives a test a fresh folder that lives as long as its TempDir, with byte-exact file access
 * inside it. The constructor makes the folder and the destructor removes it, so names from U16 and
 * Write go stale with the object. Failing to create, write or read throws, while failing to clean
 * up is ignored.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kettwerk::testing {

namespace {

std::string DefaultBase() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, or the folder would land in the file system root.
    return base && *base ? base : "/tmp";
}

}  // namespace

TempDir::TempDir() : TempDir(DefaultBase()) {}

TempDir::TempDir(const std::string& base) {
    std::string pattern = base + "/kettwerk-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

std::u16string TempDir::U16(std::string_view name) const {
    return ToU16(Path(name));
}

std::u16string TempDir::Write(std::string_view name, std::string_view contents) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + Path(name));
    }
    return U16(name);
}

std::string TempDir::Read(std::string_view name) const {
    return ReadFile(Path(name));
}

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        // Unsigned overflow wraps, so equal size and seed give equal bytes.
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::u16string ToU16(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kettwerk::testing

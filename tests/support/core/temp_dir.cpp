/*
 * Gives a test a randomly named folder and removes it in the destructor. The member functions that
 * take a name resolve it through At, so the conversion from UTF-8 happens in one place. Failures
 * to create, write or read throw, while errors during removal are ignored.
 */
#include "temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kettwerk::testing {
namespace fs = std::filesystem;

namespace {

fs::path FromUtf8(std::string_view name) {
    // The char8_t string marks the bytes as UTF-8; plain char would be read in the platform's
    // narrow encoding.
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& base) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("kettwerk-test-" + std::to_string(random()));
        // False means the folder already exists, so another random name is tried instead of
        // sharing it.
        if (fs::create_directory(candidate)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + ToUtf8(base));
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights away from the folder, and without them its entries could not be
    // removed.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path TempDir::At(std::string_view name) const {
    return name.empty() ? root_ / "" : root_ / FromUtf8(name);
}

std::string TempDir::Path(std::string_view name) const {
    return ToUtf8(At(name));
}

std::u16string TempDir::U16(std::string_view name) const {
    return At(name).u16string();
}

std::u16string TempDir::Write(std::string_view name, std::string_view contents) const {
    std::ofstream out(At(name), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + Path(name));
    }
    return U16(name);
}

std::string TempDir::Read(std::string_view name) const {
    return ReadFile(At(name));
}

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        // Unsigned overflow wraps, which the generator relies on. Seed 0 starts at state 1, the
        // first step gives 0x41C67EA6, and the top byte 0x41 is stored; the low bits would repeat
        // after few steps.
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::u16string ToU16(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + ToUtf8(path));
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kettwerk::testing

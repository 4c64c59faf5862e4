#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kettwerk::testing {

// A fresh folder for one test, removed with everything in it when the test ends. Names are UTF-8.
class TempDir {
public:
    TempDir();
    // In base instead of the system's temporary folder, for tests that need a particular file system.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path At(std::string_view name) const;
    std::string Path(std::string_view name) const;  // UTF-8
    std::u16string U16(std::string_view name) const;

    // Writes contents to name (relative to the folder) and returns its path as UTF-16.
    std::u16string Write(std::string_view name, std::string_view contents) const;
    std::string Read(std::string_view name) const;

private:
    std::filesystem::path root_;
};

// Bytes whose value depends on position and seed, so that a block out of place or from another source shows.
std::string Pattern(std::size_t size, unsigned seed);

std::u16string ToU16(std::string_view ascii);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace kettwerk::testing

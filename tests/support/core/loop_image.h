#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace kettwerk::testing {

// A file system image, made with `mkfs` (a command line that takes the image's path last), loop-mounted and
// removed for one test. The image's file lies in a temporary folder, or in `folder` where the test wants the
// device's writes to meet a file system of its choice (a small tmpfs that fills makes a failing disk). Needs
// root; WhyNot() tells what stood in the way.
class LoopImage {
public:
    LoopImage(const std::string& mkfs, const std::string& package, std::uintmax_t size = 320u << 20,
              const std::filesystem::path& folder = {});
    ~LoopImage();
    LoopImage(const LoopImage&) = delete;
    LoopImage& operator=(const LoopImage&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    std::string Path(const std::string& name) const { return (mountPoint_ / name).string(); }

private:
    TempDir dir_;
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace kettwerk::testing

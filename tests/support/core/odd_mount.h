#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace kettwerk::testing {

// The test file system odd_fs (tests/support/fuse/odd_fs.cpp) mounted for one test: files that report another
// size than they hold, whose names take a while to look up, or whose flush fails. Each of the files is given as
// NAME=BACKING[:REPORTED[:LOOKUP_MS[:FLUSH_ERRNO]]], as odd_fs takes it.
// Needs root (or fusermount3); WhyNot() tells what stood in the way.
class OddMount {
public:
    explicit OddMount(const std::vector<std::string>& files);
    ~OddMount();
    OddMount(const OddMount&) = delete;
    OddMount& operator=(const OddMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    std::string Path(const std::string& name) const { return mountPoint_ + "/" + name; }

private:
    TempDir dir_;
    std::string mountPoint_;
    pid_t server_ = -1;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace kettwerk::testing

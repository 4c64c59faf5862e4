#pragma once

#include <string>

#include "temp_dir.h"

namespace kettwerk::testing {

// A folder on a small tmpfs of its own, mounted for one test: a file system that really fills up. Needs root;
// Mounted() tells whether it could be made.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& size);
    ~SmallTmpfs();
    bool Mounted() const { return mounted_; }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
};

}  // namespace kettwerk::testing

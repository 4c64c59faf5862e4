/*
 * Mounts a tmpfs over the temporary folder and detaches it in the destructor, before the TempDir
 * member removes that folder.
 */
#include "small_tmpfs.h"

#include <sys/mount.h>

namespace kettwerk::testing {

SmallTmpfs::SmallTmpfs(const std::string& size) {
    const std::string options = "size=" + size + ",mode=0777";
    mounted_ = ::mount("kettwerk-test", dir_.Root().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) {
        ::umount2(dir_.Root().c_str(), MNT_DETACH);
    }
}

}  // namespace kettwerk::testing

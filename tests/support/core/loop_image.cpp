/*
 * Creates, formats and loop-mounts an image in the constructor. Without root, or when mkfs or the
 * mount fails, it stores the reason and leaves mounted_ false.
 */
#include "loop_image.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace kettwerk::testing {

namespace fs = std::filesystem;

LoopImage::LoopImage(const std::string& mkfs, const std::string& package, std::uintmax_t size, const fs::path& folder) {
    if (geteuid() != 0) {
        why_ = "making and mounting a file system image needs root";
        return;
    }
    const std::string image = ((folder.empty() ? dir_.Root() : folder) / "fs.img").string();
    mountPoint_ = dir_.Root() / "mnt";
    fs::create_directory(mountPoint_);
    std::ofstream(image).close();
    // Sets the length without writing data, so the image can stay sparse where its file system
    // allows that.
    fs::resize_file(image, size);
    if (std::system((mkfs + " " + image + " 2>&1").c_str()) != 0) {
        why_ = mkfs + " failed (Debian package " + package + ")";
        return;
    }
    if (std::system(("mount -o loop " + image + " " + mountPoint_.string() + " 2>&1").c_str()) != 0) {
        why_ = "the loop mount was refused";
        return;
    }
    mounted_ = true;
}

LoopImage::~LoopImage() {
    // Must happen here, before the member dir_ is destroyed and removes the folder holding the
    // mount point.
    if (mounted_) {
        ::umount2(mountPoint_.c_str(), 0);
    }
}

}  // namespace kettwerk::testing

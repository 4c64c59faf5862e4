// The kernel's copy paths on file systems of their own: on one that shares extents, block-aligned parts joined
// with copy_file_range become a target that owns no data blocks of its own; on ext4, where blocks are reserved
// ahead of the copy, the target keeps only the blocks of the bytes it holds.

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "copy_methods.h"
#include "join_failure.h"
#include "small_tmpfs.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

namespace fs = std::filesystem;

// A file system image, made with `mkfs` (a command line that takes the image's path last), loop-mounted and
// removed for one test.
class LoopImage {
public:
    LoopImage(const std::string& mkfs, const std::string& package, std::uintmax_t size = 320u << 20) {
        const std::string image = dir_.Path("fs.img");
        mountPoint_ = dir_.Root() / "mnt";
        fs::create_directory(mountPoint_);
        std::ofstream(image).close();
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
    ~LoopImage() {
        if (mounted_) {
            ::umount2(mountPoint_.c_str(), 0);
        }
    }
    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    std::string Path(const std::string& name) const { return (mountPoint_ / name).string(); }

private:
    TempDir dir_;
    fs::path mountPoint_;
    bool mounted_ = false;
    std::string why_;
};

// How many of the file's bytes lie in extents that it shares with another file, and how many bytes it maps.
std::pair<std::uint64_t, std::uint64_t> SharedAndMappedBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    constexpr unsigned kMaxExtents = 256;
    std::vector<char> storage(sizeof(fiemap) + kMaxExtents * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(storage.data());
    map->fm_start = 0;
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kMaxExtents;
    std::uint64_t shared = 0, mapped = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            mapped += map->fm_extents[i].fe_length;
            if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) {
                shared += map->fm_extents[i].fe_length;
            }
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return {shared, mapped};
}

TEST(KernelCopyTest, BlockAlignedPartsShareExtentsOnXfs) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making and mounting a file system image needs root";
    }
    LoopImage xfs("mkfs.xfs -q -m reflink=1", "xfsprogs");
    if (!xfs.Mounted()) {
        GTEST_SKIP() << xfs.WhyNot();
    }
    SourceList parts;
    std::string expected;
    for (unsigned i = 0; i < 3; ++i) {
        const std::string bytes = Pattern(4u << 20, i + 1);
        std::ofstream(xfs.Path("teil." + std::to_string(i)), std::ios::binary) << bytes;
        parts.push_back(ToU16(xfs.Path("teil." + std::to_string(i))));
        expected += bytes;
    }
    RecordingProgress progress;

    JoinJob(ToU16(xfs.Path("ziel")), parts, progress);
    FileLayer& files = LayerFor(CopyMethod::kReadWrite);
    JoinJob(ToU16(xfs.Path("kopie")), parts, progress, files);

    EXPECT_EQ(ReadFile(xfs.Path("ziel")), expected);
    EXPECT_EQ(ReadFile(xfs.Path("kopie")), expected);
    const auto [shared, mapped] = SharedAndMappedBytes(xfs.Path("ziel"));
    EXPECT_EQ(mapped, expected.size());
    EXPECT_EQ(shared, expected.size()) << "every block of the target is a block of a part";
    EXPECT_EQ(SharedAndMappedBytes(xfs.Path("kopie")).first, 0u) << "the loop writes blocks of its own";
}

// Blocks are reserved ahead of what the join has written, further the more it has written; whatever was reserved
// behind the target's end when the join ends is given back, into a new target and into one that held data.
TEST(KernelCopyTest, Ext4TargetKeepsOnlyTheBlocksOfItsBytes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making and mounting a file system image needs root";
    }
    LoopImage ext4("mkfs.ext4 -q -F", "e2fsprogs");
    if (!ext4.Mounted()) {
        GTEST_SKIP() << ext4.WhyNot();
    }
    SourceList parts;
    std::string expected;
    for (unsigned i = 0; i < 40; ++i) {
        const std::string bytes = Pattern((64u << 10) + i, i + 1);
        std::ofstream(ext4.Path("teil." + std::to_string(i)), std::ios::binary) << bytes;
        parts.push_back(ToU16(ext4.Path("teil." + std::to_string(i))));
        expected += bytes;
    }
    RecordingProgress progress;
    constexpr std::uint64_t kBlock = 4096;  // the largest block size of ext4 on x86
    for (const char* target : {"neu", "alt"}) {
        SCOPED_TRACE(target);
        std::ofstream(ext4.Path("alt"), std::ios::binary) << Pattern(8u << 20, 9);

        JoinJob(ToU16(ext4.Path(target)), parts, progress);

        EXPECT_EQ(ReadFile(ext4.Path(target)), expected);
        struct stat st {};
        ASSERT_EQ(stat(ext4.Path(target).c_str(), &st), 0);
        EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512, (expected.size() + kBlock - 1) / kBlock * kBlock);
    }
}

// Reserving ahead asks for more than the next source needs; on a nearly full disk that fails, in part or whole, and
// a join that fits must still succeed and leave no block behind its end.
TEST(KernelCopyTest, Ext4JoinThatJustFitsSucceeds) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making and mounting a file system image needs root";
    }
    LoopImage ext4("mkfs.ext4 -q -F -b 4096 -m 0", "e2fsprogs", 16u << 20);
    if (!ext4.Mounted()) {
        GTEST_SKIP() << ext4.WhyNot();
    }
    const fs::space_info space = fs::space(ext4.Path("."));
    constexpr std::uintmax_t kMargin = 256u << 10;  // for the target's own extent tree
    TempDir dir;
    SourceList parts;
    std::string expected;
    for (std::uintmax_t left = space.available - kMargin; left > 0;) {
        const std::uintmax_t size = std::min<std::uintmax_t>(left, 64u << 10);
        const std::string bytes = Pattern(size, static_cast<unsigned>(parts.size() + 1));
        parts.push_back(dir.Write("teil." + std::to_string(parts.size()), bytes));
        expected += bytes;
        left -= size;
    }
    RecordingProgress progress;

    JoinJob(ToU16(ext4.Path("ziel")), parts, progress);

    EXPECT_EQ(ReadFile(ext4.Path("ziel")), expected);
    struct stat st {};
    ASSERT_EQ(stat(ext4.Path("ziel").c_str(), &st), 0);
    EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512, (expected.size() + 4095) / 4096 * 4096);
}

}  // namespace
}  // namespace kettwerk::testing

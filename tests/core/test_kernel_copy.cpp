// The kernel's copy paths on file systems of their own: on one that shares extents, block-aligned parts joined
// with copy_file_range become a target that owns no data blocks of its own; on ext4, where blocks are reserved
// ahead of the copy, the target keeps only the blocks of the bytes it holds, also when the join is killed or asked to
// end midway.

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "child_process.h"
#include "copy_methods.h"
#include "join_failure.h"
#include "kernel_copy_posix.h"
#include "loop_image.h"
#include "small_tmpfs.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

namespace fs = std::filesystem;

// The largest block size of ext4 on x86: a file that keeps only the blocks of its bytes takes at most this much
// beyond them.
constexpr std::uint64_t kBlock = 4096;

// What the file takes on its disk; a file that cannot be looked at exceeds every bound.
std::uint64_t AllocatedBytes(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_blocks) * 512
                                        : std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t WholeBlocks(std::uint64_t bytes) {
    return (bytes + kBlock - 1) / kBlock * kBlock;
}

struct Parts {
    SourceList paths;
    std::string joined;  // what a join of them holds
};

// Part i ("teil.i", at pathOf of that name) holds sizes[i] bytes of a pattern of its own.
template <typename PathOf>
Parts WriteParts(const std::vector<std::size_t>& sizes, PathOf pathOf) {
    Parts parts;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string bytes = Pattern(sizes[i], static_cast<unsigned>(i + 1));
        const std::string path = pathOf("teil." + std::to_string(i));
        std::ofstream(path, std::ios::binary) << bytes;
        parts.paths.push_back(ToU16(path));
        parts.joined += bytes;
    }
    return parts;
}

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
    LoopImage xfs("mkfs.xfs -q -m reflink=1", "xfsprogs");
    if (!xfs.Mounted()) {
        GTEST_SKIP() << xfs.WhyNot();
    }
    const Parts parts = WriteParts({4u << 20, 4u << 20, 4u << 20}, [&](const std::string& n) { return xfs.Path(n); });
    const std::string& expected = parts.joined;
    RecordingProgress progress;

    JoinJob(ToU16(xfs.Path("ziel")), parts.paths, progress);
    FileLayer& files = LayerFor(CopyMethod::kReadWrite);
    JoinJob(ToU16(xfs.Path("kopie")), parts.paths, progress, files);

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
    LoopImage ext4("mkfs.ext4 -q -F", "e2fsprogs");
    if (!ext4.Mounted()) {
        GTEST_SKIP() << ext4.WhyNot();
    }
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < 40; ++i) {
        sizes.push_back((64u << 10) + i);
    }
    const Parts parts = WriteParts(sizes, [&](const std::string& n) { return ext4.Path(n); });
    RecordingProgress progress;
    for (const char* target : {"neu", "alt"}) {
        SCOPED_TRACE(target);
        std::ofstream(ext4.Path("alt"), std::ios::binary) << Pattern(8u << 20, 9);

        JoinJob(ToU16(ext4.Path(target)), parts.paths, progress);

        EXPECT_EQ(ReadFile(ext4.Path(target)), parts.joined);
        EXPECT_LE(AllocatedBytes(ext4.Path(target)), WholeBlocks(parts.joined.size()));
    }
}

// Reserving ahead asks for more than the next source needs; on a nearly full disk that fails, in part or whole, and
// a join that fits must still succeed and leave no block behind its end.
TEST(KernelCopyTest, Ext4JoinThatJustFitsSucceeds) {
    LoopImage ext4("mkfs.ext4 -q -F -b 4096 -m 0", "e2fsprogs", 16u << 20);
    if (!ext4.Mounted()) {
        GTEST_SKIP() << ext4.WhyNot();
    }
    const fs::space_info space = fs::space(ext4.Path("."));
    constexpr std::uintmax_t kMargin = 256u << 10;  // for the target's own extent tree
    std::vector<std::size_t> sizes;
    for (std::uintmax_t left = space.available - kMargin; left > 0; left -= sizes.back()) {
        sizes.push_back(static_cast<std::size_t>(std::min<std::uintmax_t>(left, 64u << 10)));
    }
    TempDir dir;  // the parts lie elsewhere, so that the target alone fills the image
    const Parts parts = WriteParts(sizes, [&](const std::string& n) { return dir.Path(n); });
    RecordingProgress progress;

    JoinJob(ToU16(ext4.Path("ziel")), parts.paths, progress);

    EXPECT_EQ(ReadFile(ext4.Path("ziel")), parts.joined);
    EXPECT_LE(AllocatedBytes(ext4.Path("ziel")), WholeBlocks(parts.joined.size()));
}

// A source of `size` bytes, sparse: reading it costs no disk, the copy takes the time.
std::string SparseSource(const TempDir& dir, std::uintmax_t size) {
    const std::string source = dir.Path("gross.001");
    std::ofstream(source).close();
    fs::resize_file(source, size);
    return source;
}

std::uintmax_t SizeOf(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

// A join that takes a while: a sparse source of 2 GiB onto an ext4 image of 3 GiB.
class LongCopyOntoExt4Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ext4.Mounted()) {
            GTEST_SKIP() << ext4.WhyNot();
        }
        source = SparseSource(dir, kSourceSize);
    }

    static constexpr std::uintmax_t kSourceSize = std::uintmax_t{2} << 30;
    LoopImage ext4{"mkfs.ext4 -q -F", "e2fsprogs", std::uintmax_t{3} << 30};
    TempDir dir;
    std::string source;
    const std::string target = ext4.Path("ziel");
};

// A process killed during a join gives nothing back: what it leaves reserved beyond its target's end, invisible
// and surviving remounts, is at most one reservation step however long the source is.
TEST_F(LongCopyOntoExt4Test, KilledMidwayLeavesAtMostOneStepReserved) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);
        RecordingProgress progress;
        try {
            JoinJob(ToU16(target), {ToU16(source)}, progress);
        } catch (...) {
        }
        _exit(0);
    }
    const auto sizeOf = [&] { return SizeOf(target); };
    for (int polls = 0; sizeOf() < (32u << 20) && polls < 20000; ++polls) {
        usleep(1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const std::uintmax_t size = sizeOf();
    ASSERT_GT(size, 0u) << "the join did not start within 20 s";
    ASSERT_LT(size, kSourceSize) << "the join ended before it could be killed";
    EXPECT_LE(AllocatedBytes(target), WholeBlocks(size) + NativeFile::kReserveStep) << size << " bytes";
}

// An end asked for during a long copy onto ext4 (the second signal, "Ja"): the copy begins no further step, so the
// settling gets the target within the step that runs, and the target keeps only the blocks of its bytes. The
// join's thread then waits for the end of the process, so the join runs in a child.
TEST_F(LongCopyOntoExt4Test, AskedToEndBeginsNoFurtherStep) {
    const auto sizeOf = [&] { return SizeOf(target); };
    const int verdict = RunInChild([&] {
        alarm(60);
        std::thread join([&] {
            RecordingProgress progress;
            try {
                JoinJob(ToU16(target), {ToU16(source)}, progress);
            } catch (...) {
            }
        });
        join.detach();
        for (int polls = 0; sizeOf() < (32u << 20) && polls < 20000; ++polls) {
            usleep(1000);
        }
        const std::uintmax_t asked = sizeOf();
        // Asked until it holds: a step that runs on is waited for, a little at a time.
        while (!SettleTargetsForExit(std::chrono::milliseconds(10))) {
        }
        const std::uintmax_t settled = sizeOf();
        usleep(200'000);
        const bool still = sizeOf() == settled;
        return ChildVerdict(asked > 0 && settled < kSourceSize && settled - asked <= 2 * NativeFile::kReserveStep &&
                                still && AllocatedBytes(target) <= WholeBlocks(settled),
                            "asked at " + std::to_string(asked) + ", settled at " + std::to_string(settled) +
                                (still ? "" : ", grew after") + ", " + std::to_string(AllocatedBytes(target)) +
                                " bytes allocated");
    });
    EXPECT_EQ(verdict, 0);
}

}  // namespace
}  // namespace kettwerk::testing

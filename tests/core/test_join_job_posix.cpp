// Joins on POSIX systems: every way of copying across file systems, paths beyond the classic Windows limit,
// permissions for an ordinary user, standard streams, and a source over 4 GiB.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "copy_methods.h"
#include "join_failure.h"
#include "odd_mount.h"
#include "part_run.h"
#include "small_tmpfs.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

class JoinAcrossFileSystemsTest : public ::testing::TestWithParam<CopyMethod> {};

// copy_file_range refuses to cross file systems; sendfile and the loop must take over without a seam.
TEST_P(JoinAcrossFileSystemsTest, MemorySourcesIntoADiskTarget) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm here to hold the sources in memory";
    }
    TempDir memory("/dev/shm");
    TempDir disk;
    const std::string a = Pattern(3 * kBlockSize + 5, 1), b = Pattern(77, 2);
    FileLayer& files = LayerFor(GetParam());
    RecordingProgress progress;
    JoinJob(disk.U16("ziel"), {memory.Write("a", a), memory.Write("b", b)}, progress, files);
    EXPECT_EQ(disk.Read("ziel"), a + b);
}

INSTANTIATE_TEST_SUITE_P(EveryCopyMethod, JoinAcrossFileSystemsTest, kEveryCopyMethod, CopyMethodTestName);

TEST(JoinJobTest, PathsLongerThanTheClassicLimitAreUsedWhole) {
    TempDir dir;
    std::string folder;
    for (int i = 0; i < 3; ++i) {
        folder += (i ? "/" : "") + std::string(100, char('k' + i));
        std::filesystem::create_directory(dir.Root() / folder);
    }
    const auto source = dir.Write(folder + "/teil.001", "lang");
    ASSERT_GT(source.size(), 300u);
    RecordingProgress progress;
    JoinJob(dir.U16(folder + "/ziel"), {source}, progress);
    EXPECT_EQ(dir.Read(folder + "/ziel"), "lang");
}

// A source is only read, so a file the user may not write (a CD, a share, mode 0444) must join.
TEST(JoinJobTest, ReadOnlySourceJoinsForAnOrdinaryUser) {
    TempDir dir;
    std::filesystem::permissions(dir.Root(), std::filesystem::perms::all);
    const auto source = dir.Write("nur-lesen.001", "lesbar");
    chmod(dir.Path("nur-lesen.001").c_str(), 0444);
    const int code = RunInChild([&] {
        if (!DropRootPrivileges()) {
            return 2;
        }
        RecordingProgress progress;
        const auto error = JoinFailure(dir.U16("ziel"), {source}, progress);
        return ChildVerdict(!error, "the read-only source did not join: " + Outcome(error));
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), "lesbar");
}

// A pipe delivers what it has; stopping at the first short read would drop the rest and still say "Fertig!".
TEST(JoinJobTest, StandardInputIsCopiedWholeWhenItArrivesInPieces) {
    TempDir dir;
    const std::string expected = Pattern(3 * kBlockSize / 2, 7);
    const int code = RunInChild([&] {
        int fds[2];
        if (pipe(fds) != 0) {
            return 2;
        }
        std::thread writer([&] {
            for (std::size_t at = 0; at < expected.size(); at += 100'000) {
                const auto piece = std::min<std::size_t>(100'000, expected.size() - at);
                if (write(fds[1], expected.data() + at, piece) != static_cast<ssize_t>(piece)) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            close(fds[1]);
        });
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        RecordingProgress progress;
        const auto error = JoinFailure(dir.U16("ziel"), {u""}, progress);
        writer.join();
        return ChildVerdict(!error, "standard input in pieces: " + Outcome(error));
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), expected);
}

// A pipe has no size to know before it is read: a join with one tells no share, only that it cannot.
TEST(JoinJobTest, PipeAmongTheSourcesLeavesTheShareUntold) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.Path("rohr").c_str(), 0644), 0);
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {dir.Write("a.001", "AAA"), dir.U16("rohr")}, progress);
    EXPECT_EQ(progress.shares, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}}));
}

// A named pipe must never hold the join: without a writer it ends at once, with one it delivers what is written.
// The child's alarm turns a hang into a failure instead of a stuck suite.
TEST(JoinJobTest, NamedPipeSourceNeverWaitsForAWriter) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.Path("rohr").c_str(), 0644), 0);
    const auto pipe = dir.U16("rohr");
    const auto after = dir.Write("danach", "danach");
    const std::string written = Pattern(kBlockSize + 17, 3);

    const int withoutWriter = RunInChild([&] {
        alarm(20);
        const auto error = JoinFailure(dir.U16("ohne"), {pipe, after});
        return ChildVerdict(!error, "the pipe without a writer: " + Outcome(error));
    });
    const int withWriter = RunInChild([&] {
        alarm(20);
        // A reader of the test's own lets the writer open at once; it never reads, so every byte goes to the join.
        const int holder = open(dir.Path("rohr").c_str(), O_RDONLY | O_NONBLOCK);
        const int fd = open(dir.Path("rohr").c_str(), O_WRONLY);
        std::thread writer([&] {
            for (std::size_t at = 0; at < written.size(); at += 65'536) {
                const auto piece = std::min<std::size_t>(65'536, written.size() - at);
                if (write(fd, written.data() + at, piece) != static_cast<ssize_t>(piece)) {
                    break;
                }
            }
            close(fd);
        });
        const auto error = JoinFailure(dir.U16("mit"), {pipe, after});
        writer.join();
        close(holder);
        return ChildVerdict(!error, "the pipe with a writer: " + Outcome(error));
    });

    ASSERT_EQ(withoutWriter, 0);
    EXPECT_EQ(dir.Read("ohne"), "danach");
    ASSERT_EQ(withWriter, 0);
    EXPECT_EQ(dir.Read("mit"), written + "danach");
}

// Files of procfs report the size 0 and still hold text: only a read of 0 bytes may end them.
TEST_P(JoinAcrossFileSystemsTest, FilesThatReportNoSizeAreReadToTheirEnd) {
    TempDir dir;
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {u"/proc/version", u"/proc/version"}, progress, LayerFor(GetParam()));
    const std::string version = ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(dir.Read("ziel"), version + version);
}

// Network and FUSE file systems may report a size other than what a read gives (attributes cached while a part
// is still being downloaded onto a share): the size is a hint, and only a read of 0 bytes ends a source. The
// kernel's copy calls end at the reported size; what they leave is read all the same.
TEST_P(JoinAcrossFileSystemsTest, FilesThatReportAnotherSizeAreReadToTheirEnd) {
    TempDir dir;
    const std::string content = Pattern(3 * kBlockSize + 5, 3);
    const std::string backing = dir.Path("inhalt");
    std::ofstream(backing, std::ios::binary) << content;
    const auto said = [&](std::uint64_t size) { return "=" + backing + ":" + std::to_string(size); };
    const OddMount share({"weniger" + said(100), "mehr" + said(content.size() + 1000), "nichts" + said(0),
                          "gleich" + said(content.size())});
    if (!share.Mounted()) {
        GTEST_SKIP() << share.WhyNot();
    }
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"),
            {Utf16FromPathBytes(share.Path("weniger")), Utf16FromPathBytes(share.Path("mehr")),
             Utf16FromPathBytes(share.Path("nichts")), Utf16FromPathBytes(share.Path("gleich"))},
            progress, LayerFor(GetParam()));
    const std::string joined = dir.Read("ziel");
    ASSERT_EQ(joined.size(), 4 * content.size());
    EXPECT_TRUE(joined == content + content + content + content);
}

// Names that are not UTF-8 (a Latin-1 "café", bytes never valid) reach the very same file.
TEST(JoinJobTest, NamesThatAreNotUtf8AreJoinedByteExact) {
    TempDir dir;
    const std::string latin1 = dir.Path("caf\xe9.001"), invalid = dir.Path("\xff\xfe.002");
    std::ofstream(latin1, std::ios::binary) << "erster ";
    std::ofstream(invalid, std::ios::binary) << "zweiter";
    const std::u16string target = Utf16FromPathBytes(dir.Path("\xff\xfe"));
    RecordingProgress progress;

    JoinJob(target, {Utf16FromPathBytes(latin1), Utf16FromPathBytes(invalid)}, progress);

    EXPECT_EQ(ReadFile(dir.Path("\xff\xfe")), "erster zweiter");
}

// The parts of a run in a folder whose name is not UTF-8 are found under the very same bytes.
TEST(JoinJobTest, PartRunInAFolderThatIsNotUtf8) {
    TempDir dir;
    const std::string folder = dir.Path("caf\xe9");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/teil.001") << "a";
    std::ofstream(folder + "/teil.002") << "b";
    EXPECT_EQ(PartRun(Utf16FromPathBytes(folder + "/teil.001"), SystemFileLayer()),
              (std::vector<std::u16string>{Utf16FromPathBytes(folder + "/teil.001"),
                                           Utf16FromPathBytes(folder + "/teil.002")}));
}

TEST(JoinJobTest, EmptyTargetWritesToStandardOutputAndLeavesItOpen) {
    TempDir dir;
    const auto a = dir.Write("a", "nach ");
    const auto b = dir.Write("b", "stdout");
    const std::string out = dir.Path("ausgabe");
    const int code = RunInChild([&] {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        RecordingProgress progress;
        if (JoinFailure(u"", {a, b}, progress)) {
            return 1;
        }
        return write(STDOUT_FILENO, "!", 1) == 1 ? 0 : 3;  // still open after the join
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(out), "nach stdout!");
}

// The source is sparse and, where there is one, the folder in memory: writing 4 GiB to a disk would take most of
// the suite's time. The job itself counts no bytes and must not care about the size.
TEST(JoinJobTest, SourceLargerThanFourGibibytes) {
    TempDir dir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    const off_t size = (off_t{4} << 30) + 3;
    {
        const int fd = open(dir.Path("gross.001").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "A", 1, 0), 1);
        ASSERT_EQ(pwrite(fd, "Z", 1, (off_t{4} << 30)), 1);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    const auto tail = dir.Write("klein.002", "end");
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {dir.U16("gross.001"), tail}, progress);

    const int fd = open(dir.Path("ziel").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat st{};
    fstat(fd, &st);
    EXPECT_EQ(st.st_size, size + 3);
    char at[4] = {};
    EXPECT_EQ(pread(fd, at, 1, 0), 1);
    EXPECT_EQ(at[0], 'A');
    EXPECT_EQ(pread(fd, at, 2, (off_t{4} << 30) - 1), 2);
    EXPECT_EQ(std::string(at, 2), std::string("\0Z", 2));
    EXPECT_EQ(pread(fd, at, 4, size - 1), 4);
    EXPECT_EQ(std::string(at, 4), std::string("\0end", 4));
    close(fd);
}

}  // namespace
}  // namespace kettwerk::testing

// Joins that run to their end: bytes, order and the progress the user sees.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "child_process.h"
#include "join_test_util.h"

namespace kettwerk::testing {
namespace {

using ::testing::ElementsAre;

TEST(JoinJobTest, ReportsEachSourceThenFinishes) {
    TempDir dir;
    const auto a = dir.Write("a.001", "AAA");
    const auto b = dir.Write("b.002", "");
    RecordingProgress progress;

    JoinJob(dir.U16("ziel"), {a, b}, progress);

    const std::string pa = dir.Path("a.001"), pb = dir.Path("b.002");
    // The empty b.002 gets the same mark, show and repaint as a.001. The list index comes before
    // the path, and the closing "Fertig!" stands alone, with no repaint after it.
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + pa, "repaint", "mark 1",
                                            "show Bearbeitet: " + pb, "repaint", "show Fertig!"));
    EXPECT_EQ(dir.Read("ziel"), "AAA");
}

TEST(JoinJobTest, EmptyListCreatesOrEmptiesTheTarget) {
    TempDir dir;
    // Both rounds share one folder, so the round without a target has to come first: it leaves a
    // ziel behind.
    for (const bool existed : {false, true}) {
        if (existed) {
            dir.Write("ziel", "alter Inhalt");
        }
        RecordingProgress progress;
        JoinJob(dir.U16("ziel"), {}, progress);
        EXPECT_THAT(progress.calls, ElementsAre("show Fertig!"));
        EXPECT_EQ(dir.Read("ziel"), "");
    }
}

struct SizeCase {
    const char* name;
    std::vector<std::size_t> sizes;
};

class JoinSizesTest : public ::testing::TestWithParam<SizeCase> {};

// Block boundaries are where a copy loop goes wrong: exactly one block, one byte more, several blocks.
TEST_P(JoinSizesTest, TargetIsTheConcatenation) {
    TempDir dir;
    SourceList sources;
    std::string expected;
    unsigned seed = 1;
    for (std::size_t size : GetParam().sizes) {
        const std::string bytes = Pattern(size, seed);
        sources.push_back(dir.Write("teil." + std::to_string(seed++), bytes));
        expected += bytes;
    }
    // For OneEmpty the join has no byte to write, so this text would survive if the target were
    // not emptied.
    dir.Write("ziel", "alter, längerer Inhalt als die Teile zusammen haben könnten");

    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), sources, progress);

    EXPECT_EQ(dir.Read("ziel"), expected);
}

// Mixed also shifts the parts against the target's blocks: the third starts at offset 1, and 1 + 0
// + (3 * kBlockSize - 1) is 3 * kBlockSize, so the fourth starts on a boundary again, with 17
// bytes trailing.
INSTANTIATE_TEST_SUITE_P(Table, JoinSizesTest,
                         ::testing::Values(SizeCase{"OneEmpty", {0}}, SizeCase{"ExactlyOneBlock", {kBlockSize}},
                                           SizeCase{"OneBlockAndOneByte", {kBlockSize + 1}},
                                           SizeCase{"Mixed", {1, 0, 3 * kBlockSize - 1, kBlockSize, 17}}),
                         [](const auto& info) { return info.param.name; });

TEST(JoinJobTest, SamePathTwiceIsJoinedTwice) {
    TempDir dir;
    const auto a = dir.Write("a", "ab");
    const auto b = dir.Write("b", "X");
    RecordingProgress progress;
    // The second a has to be read from its first byte again; dropping repeated paths would give
    // abX.
    JoinJob(dir.U16("ziel"), {a, b, a}, progress);
    EXPECT_EQ(dir.Read("ziel"), "abXab");
}

TEST(JoinJobTest, RelativeTargetNamesAFileInTheCurrentFolder) {
    TempDir dir;
    const auto a = dir.Write("a", "rel");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Root());
    RecordingProgress progress;
    JoinJob(u"ziel.bin", {u"a"}, progress);
    std::filesystem::current_path(before);
    EXPECT_EQ(dir.Read("ziel.bin"), "rel");
}

TEST(JoinJobTest, PathsLongerThanTheClassicLimitAreUsedWhole) {
    TempDir dir;
    std::string folder;
    // Three names of 100 characters and two slashes make 302, and /teil.001 brings it to 311
    // before the root is counted. create_directory makes one level at a time, so each parent comes
    // from the round before.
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

TEST(JoinJobTest, NonAsciiPathsReachTheFileSystemAsUtf8) {
    TempDir dir;
    dir.Write("Überblick.ä€😀.001", "umlaut");
    const std::u16string folder = dir.U16("");
    RecordingProgress progress;
    // The names are UTF-16 here and UTF-8 in Write and Read, so a wrong conversion misses the
    // file. 😀 is the hard one: two UTF-16 units that must become one sequence of four bytes.
    JoinJob(folder + u"Größe.bin", {folder + u"Überblick.ä€😀.001"}, progress);
    EXPECT_EQ(dir.Read("Größe.bin"), "umlaut");
}

// A source is only read, so a file the user may not write (a CD, a share, mode 0444) must join.
TEST(JoinJobTest, ReadOnlySourceJoinsForAnOrdinaryUser) {
    TempDir dir;
    // The child gives up root below and must still be able to enter this folder and create ziel in
    // it.
    std::filesystem::permissions(dir.Root(), std::filesystem::perms::all);
    const auto source = dir.Write("nur-lesen.001", "lesbar");
    chmod(dir.Path("nur-lesen.001").c_str(), 0444);
    // Root may write a file despite mode 0444, so the join runs without root's rights, in a child
    // so that the test process keeps its own. Exit code 2 means the rights could not be dropped, 1
    // that the join failed.
    const int code = RunInChild([&] {
        if (!DropRootPrivileges()) {
            return 2;
        }
        RecordingProgress progress;
        return JoinFailure(dir.U16("ziel"), {source}, progress) ? 1 : 0;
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
        // The writer needs its own thread: once a pipe is full, a write waits for a reader, so
        // writing everything before the join starts could block for good.
        std::thread writer([&] {
            for (std::size_t at = 0; at < expected.size(); at += 100'000) {
                const auto piece = std::min<std::size_t>(100'000, expected.size() - at);
                if (write(fds[1], expected.data() + at, piece) != static_cast<ssize_t>(piece)) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The join sees the end of its input only when the last write end is closed; without
            // this it would wait forever.
            close(fds[1]);
        });
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        RecordingProgress progress;
        const bool failed = JoinFailure(dir.U16("ziel"), {u""}, progress).has_value();
        writer.join();
        return failed ? 1 : 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), expected);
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
        // The descriptor keeps its offset: the join leaves it at 11, after "nach " (5) and
        // "stdout" (6), so the mark lands right behind.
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
        // Z sits at offset 2^32 and the file is stretched two zero bytes past it, so a size kept
        // in 32 bits would come out as 3.
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    const auto tail = dir.Write("klein.002", "end");
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {dir.U16("gross.001"), tail}, progress);

    const int fd = open(dir.Path("ziel").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat st {};
    fstat(fd, &st);
    EXPECT_EQ(st.st_size, size + 3);
    char at[4] = {};
    EXPECT_EQ(pread(fd, at, 1, 0), 1);
    EXPECT_EQ(at[0], 'A');
    EXPECT_EQ(pread(fd, at, 2, (off_t{4} << 30) - 1), 2);
    EXPECT_EQ(std::string(at, 2), std::string("\0Z", 2));
    // Offset size - 1 is the last zero of gross.001, so these four bytes span the seam to
    // klein.002. The explicit length keeps the leading zero, which would otherwise end the string
    // at once.
    EXPECT_EQ(pread(fd, at, 4, size - 1), 4);
    EXPECT_EQ(std::string(at, 4), std::string("\0end", 4));
    close(fd);
}

}  // namespace
}  // namespace kettwerk::testing

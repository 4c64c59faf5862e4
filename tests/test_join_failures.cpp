// Joins that fail: which code, which path, what the user saw, and that nothing is lost or left open.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "child_process.h"
#include "errno_codes.h"
#include "io_error_message.h"
#include "join_test_util.h"

namespace kettwerk::testing {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// A failure in the middle keeps what was already joined: the target holds the first source, and
// the third is not reached.
TEST(JoinFailureTest, MissingSourceInTheMiddle) {
    TempDir dir;
    const auto a = dir.Write("a", "erster");
    const auto missing = dir.U16("fehlt.002");
    const auto c = dir.Write("c", "dritter");
    RecordingProgress progress;

    const auto error = JoinFailure(dir.U16("ziel"), {a, missing, c}, progress);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 2);
    EXPECT_EQ(error->Path(), missing);
    EXPECT_EQ(error->Message(), u"Datei nicht gefunden");
    // A source is marked before it is opened, but its caption appears only once that has worked.
    // The missing one therefore leaves "mark 1" without a "show" or "repaint" after it.
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + dir.Path("a"), "repaint", "mark 1"));
    EXPECT_EQ(dir.Read("ziel"), "erster");
}

// The paths are relative to the case's own folder, which setup fills before the join runs.
// failingPath tells whether the target or the source has to be blamed.
struct OpenCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    std::string target;
    std::string source;       // "" for none
    std::string failingPath;  // target or source
    std::int32_t code;
};

class JoinOpenFailureTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(JoinOpenFailureTest, GivesTheCodeAndThePath) {
    const OpenCase& c = GetParam();
    TempDir dir;
    c.setup(dir);
    SourceList sources;
    // An empty source means an empty list, so the join can fail on the target alone. Passing it on
    // through U16 would add a source to the list instead.
    if (!c.source.empty()) {
        sources.push_back(dir.U16(c.source));
    }
    const auto error = JoinFailure(dir.U16(c.target), sources);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), c.code);
    EXPECT_EQ(error->Path(), dir.U16(c.failingPath));
    EXPECT_EQ(error->Message(), IoErrorMessage(c.code, dir.U16(c.failingPath)));
}

const auto kNoSetup = [](const TempDir&) {};
const auto kFolderQuelle = [](const TempDir& d) { fs::create_directory(d.Root() / "quelle"); };
const auto kFileA = [](const TempDir& d) { d.Write("a", "x"); };

// A missing folder reads as 3, although a missing file in an existing folder reads as 2, so the
// two must be told apart. A path leading through a plain file is 3 as well (ENOTDIR), and so is a
// name of 300 bytes, beyond the usual limit of 255. A folder used as a file is 5 (EISDIR).
INSTANTIATE_TEST_SUITE_P(
    Table, JoinOpenFailureTest,
    ::testing::Values(OpenCase{"TargetInMissingFolder", kNoSetup, "neu/ziel", "", "neu/ziel", 3},
                      OpenCase{"TargetIsAFolder", kFolderQuelle, "quelle", "", "quelle", 5},
                      OpenCase{"TargetBelowAFile", kFileA, "a/ziel", "", "a/ziel", 3},
                      OpenCase{"TargetNameTooLong", kNoSetup, std::string(300, 'z'), "", std::string(300, 'z'), 3},
                      OpenCase{"SourceIsAFolder", kFolderQuelle, "ziel", "quelle", "quelle", 5},
                      OpenCase{"SourceInMissingFolder", kNoSetup, "ziel", "fehlt/teil.001", "fehlt/teil.001", 3},
                      OpenCase{"SourceBelowAFile", kFileA, "ziel", "a/teil", "a/teil", 3}),
    [](const auto& info) { return info.param.name; });

TEST(JoinFailureTest, PathsTheSystemCannotTakeUnchangedAreInvalidNames) {
    TempDir dir;
    // A surrogate without its partner has no valid UTF-8 form, so converting it would have to
    // change the name.
    const std::u16string loneSurrogate = dir.U16("teil") + u'\xD800';
    // The system ends a path at the first NUL, so this one would silently reach "teil". The NUL is
    // added as a character because a literal would end at it.
    const std::u16string withNul = dir.U16("teil") + u'\0' + u"x";
    for (const auto& bad : {loneSurrogate, withNul}) {
        const auto asTarget = JoinFailure(bad, {});
        ASSERT_TRUE(asTarget);
        EXPECT_EQ(asTarget->Code(), codes::kInvalidName);
        // The target is a good name here, so the error can only come from the source.
        const auto asSource = JoinFailure(dir.U16("ziel"), {bad});
        ASSERT_TRUE(asSource);
        EXPECT_EQ(asSource->Code(), codes::kInvalidName);
        EXPECT_EQ(asSource->Path(), bad);
    }
}

TEST(JoinFailureTest, FullDiskIsCode112) {
    TempDir dir;
    // The source must not be empty: /dev/full opens normally and fails with ENOSPC only when
    // something is written.
    const auto a = dir.Write("a", "x");
    const auto error = JoinFailure(u"/dev/full", {a});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 112);
    EXPECT_EQ(error->Path(), u"/dev/full");
    EXPECT_EQ(error->Message(), u"E/A-Fehler 112");
}

TEST(JoinFailureTest, ReadErrorOfTheSystemNamesTheSource) {
    TempDir dir;
    // This file opens without trouble, but reading at offset 0 fails with EIO because nothing is
    // mapped at that address. The error thus comes from the read, not from the open.
    const auto error = JoinFailure(dir.U16("ziel"), {u"/proc/self/mem"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 1117);  // EIO, which must not read as "Dateizugriff verweigert"
    EXPECT_EQ(error->Path(), u"/proc/self/mem");
}

// The file size limit makes the kernel store only part of a block: that is code 101, not a silent success.
TEST(JoinFailureTest, ShortWriteIsCode101) {
    TempDir dir;
    const auto big = dir.Write("gross", Pattern(2 * kBlockSize, 3));
    // The limit and the ignored signal would stay in force for the tests that follow, so they are
    // set in a child process, which reports through its exit code.
    const int code = RunInChild([&] {
        // By default SIGXFSZ kills the process at the limit; ignored, it lets the write return to
        // the join.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is one and a half blocks for a source of two: written block by block, the
        // first fits and the second is stored only by half.
        const rlimit limit{kBlockSize + kBlockSize / 2, kBlockSize + kBlockSize / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto error = JoinFailure(dir.U16("ziel"), {big});
        return error && error->Code() == 101 && error->Path() == dir.U16("ziel") ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel").size(), kBlockSize + kBlockSize / 2);
}

// Permissions do not apply to root, so the check runs as an ordinary user in a child process.
TEST(JoinFailureTest, ReadOnlyTargetIsAccessDeniedAndKeepsItsContents) {
    TempDir dir;
    // mkdtemp makes a folder for its owner alone. Opened to all, it lets the ordinary user in, so
    // the refusal comes from the mode of the target file.
    fs::permissions(dir.Root(), fs::perms::all);
    const auto a = dir.Write("a", "neu");
    dir.Write("ziel", "alt");
    chmod(dir.Path("ziel").c_str(), 0444);
    const int code = RunInChild([&] {
        if (!DropRootPrivileges()) {
            return 2;
        }
        RecordingProgress progress;
        const auto error = JoinFailure(dir.U16("ziel"), {a}, progress);
        // No progress call may have come, since the target is opened before the first source is
        // marked.
        return error && error->Code() == 5 && error->Path() == dir.U16("ziel") && progress.calls.empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), "alt");
}

// Without a standard output the stream is a null one: writing fails with 6, and a source that the system gave the
// free descriptor 1 must not receive the bytes.
TEST(JoinFailureTest, MissingStandardOutputFailsWithCode6AndTouchesNoSource) {
    TempDir dir;
    const auto a = dir.Write("a", "unberührt");
    const int code = RunInChild([&] {
        // An open takes the lowest free descriptor, so from here on the next file opened can
        // become number 1. An empty target name stands for the standard output.
        close(STDOUT_FILENO);
        RecordingProgress progress;
        if (JoinFailure(u"", {}, progress)) {
            return 3;  // an empty list needs no write and finishes
        }
        const auto error = JoinFailure(u"", {a}, progress);
        return error && error->Code() == 6 && error->Path().empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("a"), "unberührt");
}

struct SelfCase {
    const char* name;
    // Makes the target and returns the source path that reaches it.
    std::function<std::string(const TempDir&)> sourceFor;
};

class TargetIsSourceTest : public ::testing::TestWithParam<SelfCase> {};

// Emptying the target first would destroy the source it also is; the join must refuse before touching it.
TEST_P(TargetIsSourceTest, IsRefusedAndTheTargetKeepsItsContents) {
    TempDir dir;
    dir.Write("film.avi", "kostbar");
    // The harmless source comes first: a join that noticed the clash only on reaching the second
    // one would already have overwritten the target.
    const auto other = dir.Write("anderer", "zuerst");
    const auto self = ToU16(GetParam().sourceFor(dir));
    RecordingProgress progress;

    const auto error = JoinFailure(dir.U16("film.avi"), {other, self}, progress);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), kTargetIsSourceCode);
    EXPECT_EQ(error->Path(), dir.U16("film.avi"));
    EXPECT_EQ(error->Message(), u"Die Zieldatei ist zugleich eine der Quelldateien - " + dir.U16("film.avi"));
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_EQ(dir.Read("film.avi"), "kostbar");
}

// Comparing names would find only the first form, and resolving links and dots would still miss
// the hard link. The refusal therefore has to rest on the identity of the file itself.
INSTANTIATE_TEST_SUITE_P(Forms, TargetIsSourceTest,
                         ::testing::Values(SelfCase{"SamePath", [](const TempDir& d) { return d.Path("film.avi"); }},
                                           SelfCase{"OtherSpelling",
                                                    [](const TempDir& d) { return d.Path(".") + "//./film.avi"; }},
                                           SelfCase{"HardLink",
                                                    [](const TempDir& d) {
                                                        fs::create_hard_link(d.Root() / "film.avi",
                                                                             d.Root() / "link.001");
                                                        return d.Path("link.001");
                                                    }},
                                           SelfCase{"SymbolicLink",
                                                    [](const TempDir& d) {
                                                        // A relative link is resolved from the folder it
                                                        // lies in, so it reaches the film.avi beside it.
                                                        fs::create_symlink("film.avi", d.Root() / "sym.001");
                                                        return d.Path("sym.001");
                                                    }}),
                         [](const auto& info) { return info.param.name; });

TEST(TargetIsSourceTest, StandardInputRedirectedFromTheTargetIsRefused) {
    TempDir dir;
    dir.Write("ziel", "kostbar");
    const int code = RunInChild([&] {
        // An empty source name reads the standard input, which has no path to compare; the target
        // must be recognised from the open descriptor.
        const int fd = open(dir.Path("ziel").c_str(), O_RDONLY);
        dup2(fd, STDIN_FILENO);
        const auto error = JoinFailure(dir.U16("ziel"), {u""});
        return error && error->Code() == kTargetIsSourceCode ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), "kostbar");
}

TEST(JoinFailureTest, NoDescriptorStaysOpenAfterAFailure) {
    TempDir dir;
    const auto a = dir.Write("a", Pattern(kBlockSize + 5, 1));
    dir.Write("self", "x");
    const std::vector<std::pair<std::u16string, SourceList>> failing = {
        {dir.U16("ziel"), {a, dir.U16("fehlt")}},   // source open fails with the target open
        {dir.U16("ziel"), {a, u"/proc/self/mem"}},  // read fails with target and source open
        {u"/dev/full", {a}},                        // write fails with target and source open
        {dir.U16("self"), {a, dir.U16("self")}},    // refused with the target open
    };
    // Counted after the files are written, so a difference can only come from the joins. The check
    // follows each join, so a leak is reported with the target that caused it.
    const int before = OpenDescriptorCount();
    for (const auto& [target, sources] : failing) {
        EXPECT_TRUE(JoinFailure(target, sources));
        EXPECT_EQ(OpenDescriptorCount(), before) << Utf8ForDisplay(target);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A constant instead of a conditional around the test keeps the test compiled in both builds; it
// skips itself at run time.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// With no memory for the transfer buffer the join must fail before it touches a file.
TEST(JoinFailureTest, NoMemoryForTheBufferTouchesNoFile) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves its shadow memory up front, so an address-space limit "
                        "cannot make one allocation fail; the plain build runs this test";
    }
    TempDir dir;
    const auto a = dir.Write("a", "x");
    const int code = RunInChild([&] {
        long pages = 0;
        // The first number in statm is the size of the whole address space in pages.
        std::ifstream("/proc/self/statm") >> pages;
        // Half a block above the present size leaves room for small allocations but not for a new
        // mapping of a whole block.
        const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + kBlockSize / 2;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        RecordingProgress progress;
        try {
            JoinJob(dir.U16("ziel"), {a}, progress);
        } catch (const std::bad_alloc&) {
            return progress.calls.empty() ? 0 : 1;
        }
        // Reaching this line means the join finished, so the limit did not bite; 2 tells that
        // apart from progress calls made too early.
        return 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(dir.Root() / "ziel"));
}

}  // namespace
}  // namespace kettwerk::testing

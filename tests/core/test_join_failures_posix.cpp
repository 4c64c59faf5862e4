// Join failures that only POSIX systems can produce on demand: full and size-limited file systems, devices,
// permissions for an ordinary user, missing standard streams, descriptor counts, memory limits.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "child_process.h"
#include "copy_methods.h"
#include "descriptor_count.h"
#include "io_error_message.h"
#include "join_failure.h"
#include "loop_image.h"
#include "odd_mount.h"
#include "row_name.h"
#include "small_tmpfs.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

namespace fs = std::filesystem;

// UTF-8 has no form for it, and any replacement would name another file.
TEST(JoinFailureTest, LoneSurrogateIsAnInvalidName) {
    TempDir dir;
    ExpectInvalidNameAsTargetAndSource(dir.U16("teil") + u'\xD800', dir);
}

// A join turns all its sources into names before the first byte: one that has none stops the join there, with the
// sources before it joined and the names around it untouched by it (escapes of a name that is not UTF-8 are judged
// on their own, not together with the bytes of the name before).
TEST(JoinFailureTest, SourceWithoutANameStopsTheJoinAtItsOwnPlace) {
    TempDir dir;
    const auto a = dir.Write("a", "erster ");
    const std::string latin1 = dir.Path("caf\xe9");
    std::ofstream(latin1, std::ios::binary) << "zweiter";
    for (const std::u16string& bad : {dir.U16("teil") + u'\xD800', dir.U16("") + u"\xDCC3\xDCA9"}) {
        const auto error = JoinFailure(dir.U16("ziel"), {a, Utf16FromPathBytes(latin1), bad, a});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Code(), 123);
        EXPECT_EQ(error->Path(), bad);
        EXPECT_EQ(dir.Read("ziel"), "erster zweiter");
    }
}

TEST(JoinFailureTest, NameTooLongIsAnInvalidPathAndIsReportedWhole) {
    TempDir dir;
    const std::u16string target = dir.U16(std::string(300, 'z'));
    const auto error = JoinFailure(target, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 3);
    EXPECT_EQ(error->Path(), target);
}

TEST(TargetIsSourceTest, SymbolicLinkToTheTargetIsRefused) {
    TempDir dir;
    dir.Write("film.avi", "kostbar");
    fs::create_symlink("film.avi", dir.Root() / "sym.001");
    FailingFileLayer files = TargetReadBackStopsEarly();
    const auto error = JoinFailure(dir.U16("film.avi"), {dir.U16("sym.001")}, files);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), kTargetIsSourceCode);
    EXPECT_EQ(dir.Read("film.avi"), "kostbar");
}

// The target is a link to an empty source further down the list: the refusal comes when the join reaches that
// source, and the source is as empty as it was, not holding the sources before it.
TEST(TargetIsSourceTest, TargetLinkedToAnEmptySourceIsRefusedAndStaysEmpty) {
    TempDir dir;
    const auto a = dir.Write("a", "erster");
    const auto b = dir.Write("b", "zweiter");
    const auto empty = dir.Write("leer.003", "");
    fs::create_symlink("leer.003", dir.Root() / "ziel");

    FailingFileLayer files = TargetReadBackStopsEarly();
    const auto error = JoinFailure(dir.U16("ziel"), {a, b, empty}, files);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), kTargetIsSourceCode);
    EXPECT_EQ(dir.Read("leer.003"), "");
}

// Makes a link to the target when the join reaches the second source: a path that named nothing when the join
// looked the sources up before emptying the target.
class LinksTheTargetOnTheSecondMark : public RecordingProgress {
public:
    LinksTheTargetOnTheSecondMark(fs::path target, fs::path link)
        : target_(std::move(target)), link_(std::move(link)) {}
    void MarkSource(std::size_t index) override {
        RecordingProgress::MarkSource(index);
        if (index == 1) {
            fs::create_symlink(target_, link_);
        }
    }

private:
    fs::path target_;
    fs::path link_;
};

// Read as a source, the target would grow while it is read until the disk is full. The child's file size limit
// and alarm turn such a regression into a quick failure.
TEST(TargetIsSourceTest, SourceThatComesToNameATargetWithDataIsRefusedBeforeItIsRead) {
    TempDir dir;
    dir.Write("ziel", "kostbar");
    const auto a = dir.Write("a", "erster");
    const int code = RunInChild([&] {
        alarm(20);
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_IGN);
        LinksTheTargetOnTheSecondMark progress(dir.Root() / "ziel", dir.Root() / "spaeter.002");
        const auto error = JoinFailure(dir.U16("ziel"), {a, dir.U16("spaeter.002")}, progress);
        return ChildVerdict(error && error->Code() == kTargetIsSourceCode && dir.Read("ziel") == "erster",
                            "expected the refusal with the first source in the target, got " + Outcome(error) +
                                " and " + std::to_string(dir.Read("ziel").size()) + " bytes");
    });
    EXPECT_EQ(code, 0);
}

struct RootCase {
    const char* name;
    const char* below;  // what follows the missing name
    IoCode code;
};

class MissingUnderTheRootTest : public ::testing::TestWithParam<RootCase> {};

// Directly under the root the folder on the way is "/" itself: a missing file there is "Datei nicht gefunden", a
// missing folder there "Pfad nicht gefunden", as anywhere else.
TEST_P(MissingUnderTheRootTest, ReadsAsAnywhereElse) {
    TempDir dir;
    const std::string missing = "/kettwerk-fehlt-" + std::to_string(getpid());
    ASSERT_FALSE(fs::exists(missing));
    const std::string source = missing + GetParam().below;
    const auto error = JoinFailure(dir.U16("ziel"), {Utf16FromPathBytes(source)});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), GetParam().code);
    EXPECT_EQ(error->Path(), Utf16FromPathBytes(source));
}

INSTANTIATE_TEST_SUITE_P(Sources, MissingUnderTheRootTest,
                         ::testing::Values(RootCase{"File", "", 2}, RootCase{"FolderOnTheWay", "/teil.001", 3}),
                         kettwerk::testing::RowName);

TEST(JoinFailureTest, ReadErrorOfTheSystemNamesTheSource) {
    TempDir dir;
    const auto error = JoinFailure(dir.U16("ziel"), {u"/proc/self/mem"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 1117);  // EIO, which must not read as "Dateizugriff verweigert"
    EXPECT_EQ(error->Path(), u"/proc/self/mem");
}

// A target with no room: a full device (a stream) and a file system that fills up, on every way of copying. Both
// are "E/A-Fehler 112" on the target, and the target keeps what fitted. The file system's size is no whole number
// of blocks, so that the read/write loop meets it with a write stored in part.
struct FullTarget {
    const char* name;
    bool device;  // /dev/full; else a small tmpfs
};

class FullTargetTest : public ::testing::TestWithParam<std::tuple<FullTarget, CopyMethod>> {};

TEST_P(FullTargetTest, IsCode112AndKeepsWhatFitted) {
    const auto& [full, method] = GetParam();
    SmallTmpfs small("1536k");
    if (!full.device && !small.Mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root; /dev/full covers the stream case";
    }
    TempDir dir;
    const auto big = dir.Write("gross", Pattern(4 * kBlockSize, 5));
    const std::u16string target = full.device ? u"/dev/full" : small.Dir().U16("ziel");

    const auto error = JoinFailure(target, {big}, LayerFor(method));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 112);
    EXPECT_EQ(error->Path(), target);
    EXPECT_EQ(error->Message(), u"E/A-Fehler 112");
    if (!full.device) {
        const std::string kept = small.Dir().Read("ziel");
        EXPECT_GT(kept.size(), 0u);
        EXPECT_EQ(dir.Read("gross").substr(0, kept.size()), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FullTargetTest,
                         ::testing::Combine(::testing::Values(FullTarget{"Device", true},
                                                              FullTarget{"FileSystem", false}),
                                            kEveryCopyMethod),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(CopyMethodName(std::get<1>(info.param)));
                         });

class JoinFileSystemFailureTest : public ::testing::TestWithParam<CopyMethod> {};

// The file size limit stops a write part way: the read/write loop sees a block stored only in part, the kernel's
// copy paths stop exactly at the limit, and on every path the next write is refused with EFBIG, "file too
// large" (223), the code reported. The target holds the bytes up to the limit.
TEST_P(JoinFileSystemFailureTest, FileSizeLimit) {
    TempDir dir;
    const auto big = dir.Write("gross", Pattern(2 * kBlockSize, 3));
    const CopyMethod method = GetParam();
    const int code = RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kBlockSize + kBlockSize / 2, kBlockSize + kBlockSize / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileLayer& files = LayerFor(method);
        const auto error = JoinFailure(dir.U16("ziel"), {big}, files);
        return ChildVerdict(error && error->Code() == 223 && error->Path() == dir.U16("ziel"),
                            "expected code 223, got " + Outcome(error));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), dir.Read("gross").substr(0, kBlockSize + kBlockSize / 2));
    // Where blocks were reserved for the whole source, the target keeps only those of the bytes it holds.
    struct stat st{};
    ASSERT_EQ(stat(dir.Path("ziel").c_str(), &st), 0);
    EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512,
              (static_cast<std::uint64_t>(st.st_size) + 65535) / 65536 * 65536);
}

INSTANTIATE_TEST_SUITE_P(EveryCopyMethod, JoinFileSystemFailureTest, kEveryCopyMethod, CopyMethodTestName);

// Fills the file system that holds folder to its last block; false if no file could be made there.
bool FillUp(const TempDir& folder) {
    const int filler = open(folder.Path("voll").c_str(), O_CREAT | O_WRONLY, 0600);
    if (filler < 0) {
        return false;
    }
    for (off_t step = 1 << 20; step >= 4096; step /= 2) {
        for (off_t at = lseek(filler, 0, SEEK_END); fallocate(filler, 0, at, step) == 0; at += step) {
        }
    }
    close(filler);
    return true;
}

// The disk fails only when the page cache is written back, after every write of the join succeeded: an ext4
// image whose file lies on a small tmpfs, filled before the join. The loop device's writes then fail, and the
// join must say so instead of "Fertig!" (users delete the parts after that word).
TEST(JoinFailureTest, WriteBackFailureIsReportedAndIsNoSuccess) {
    SmallTmpfs backing("48m");
    if (!backing.Mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const LoopImage ext4("mkfs.ext4 -q -F -b 4096", "e2fsprogs", 96u << 20, backing.Dir().Root());
    if (!ext4.Mounted()) {
        GTEST_SKIP() << ext4.WhyNot();
    }
    TempDir dir;
    const auto a = dir.Write("a", Pattern(8u << 20, 4));
    // Whatever the image's file does not hold yet can no longer be stored.
    ASSERT_TRUE(FillUp(backing.Dir()));
    RecordingProgress progress;

    const auto error = JoinFailure(ToU16(ext4.Path("ziel")), {a}, progress);

    ASSERT_TRUE(error) << "the join reported success although its target never reached the disk";
    EXPECT_EQ(error->Code(), 112) << "the loop device passes on what its file met: " << Outcome(error);
    EXPECT_EQ(error->Path(), ToU16(ext4.Path("ziel")));
    EXPECT_EQ(progress.calls.back(), "repaint") << "the caption keeps the last source while the target is flushed";
}

// ext4 that meets an error of its device and goes read-only (errors=remount-ro; the error comes through ext4's
// own trigger): writes then fail with EROFS or EIO, depending on when they come. One fault, one code, on every
// way of copying: the device's, 1117, never "Dateizugriff verweigert.".
TEST_P(JoinFileSystemFailureTest, Ext4GoneReadOnlyIsADeviceError) {
    for (int run = 0; run < 3; ++run) {
        const LoopImage ext4("mkfs.ext4 -q -F -e remount-ro", "e2fsprogs", 320u << 20);
        if (!ext4.Mounted()) {
            GTEST_SKIP() << ext4.WhyNot();
        }
        struct stat mounted{};
        ASSERT_EQ(stat(ext4.Path("").c_str(), &mounted), 0);
        char device[PATH_MAX] = {};
        const std::string block =
            "/sys/dev/block/" + std::to_string(major(mounted.st_dev)) + ":" + std::to_string(minor(mounted.st_dev));
        ASSERT_GT(readlink(block.c_str(), device, sizeof device - 1), 0);
        const std::string trigger = "/sys/fs/ext4/" + fs::path(device).filename().string() + "/trigger_fs_error";
        if (access(trigger.c_str(), W_OK) != 0) {
            GTEST_SKIP() << "this kernel has no " << trigger;
        }
        TempDir dir;
        const std::string source = dir.Path("gross.001");
        std::ofstream(source).close();
        fs::resize_file(source, std::uintmax_t{256} << 20);
        const std::string target = ext4.Path("ziel");
        std::optional<JoinError> error;
        std::thread join([&] { error = JoinFailure(ToU16(target), {ToU16(source)}, LayerFor(GetParam())); });
        struct stat st{};
        for (int polls = 0; (stat(target.c_str(), &st) != 0 || st.st_size < (8 << 20)) && polls < 20000; ++polls) {
            usleep(500);
        }
        std::ofstream(trigger) << "kettwerk test";
        join.join();
        ASSERT_TRUE(error) << "run " << run << ": the join ended well on a file system gone read-only";
        EXPECT_EQ(error->Code(), 1117) << "run " << run << ": " << Outcome(error);
        EXPECT_EQ(error->Path(), ToU16(target));
    }
}

// A source handed over non-blocking (a standard input a shell left so): where it has nothing yet it says EAGAIN,
// and the join waits for it as for a blocking one.
TEST(JoinJobStreamsTest, NonBlockingSourceIsWaitedFor) {
    TempDir dir;
    const int code = RunInChild([&] {
        int ends[2];
        if (pipe(ends) != 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 || dup2(ends[0], STDIN_FILENO) < 0) {
            return ChildVerdict(false, "no non-blocking pipe");
        }
        close(ends[0]);
        const pid_t writer = fork();
        if (writer == 0) {
            [[maybe_unused]] ssize_t put = write(ends[1], "erst", 4);
            usleep(200'000);
            put = write(ends[1], "-zweit", 6);
            _exit(0);
        }
        close(ends[1]);
        const auto error = JoinFailure(dir.U16("ziel"), {u""});
        waitpid(writer, nullptr, 0);
        return ChildVerdict(!error, "the join failed: " + Outcome(error));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), "erst-zweit");
}

// The same for a target that is the device itself (a stick written raw): a loop device whose file lies on the full
// small tmpfs. The flush covers the device's cache, and its failed write-back is the join's failure.
TEST(JoinFailureTest, BlockDeviceTargetsWriteBackFailureIsReported) {
    SmallTmpfs backing("48m");
    if (!backing.Mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string image = backing.Dir().Path("stick.img");
    std::ofstream(image).close();
    fs::resize_file(image, 32u << 20);
    FILE* found = popen(("losetup --find --show " + image + " 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(found);
    char name[64] = {};
    const bool attached = fgets(name, sizeof name, found) != nullptr;
    pclose(found);
    if (!attached) {
        GTEST_SKIP() << "no loop device could be attached";
    }
    const std::string device = std::string(name).substr(0, std::string(name).find('\n'));
    struct Detach {
        std::string device;
        ~Detach() { [[maybe_unused]] const int ignored = std::system(("losetup -d " + device).c_str()); }
    } detach{device};
    TempDir dir;
    const auto a = dir.Write("a", Pattern(8u << 20, 5));
    ASSERT_TRUE(FillUp(backing.Dir()));

    const auto error = JoinFailure(ToU16(device), {a});

    ASSERT_TRUE(error) << "the join reported success although the device never stored its bytes";
    EXPECT_EQ(error->Path(), ToU16(device)) << Outcome(error);
}

// A target on a network or FUSE file system whose flush fails (the server gone after the writes were taken): the
// join says so, with the target's path, and never "Fertig!".
TEST(JoinFailureTest, FlushFailureOfAFuseTargetIsReported) {
    TempDir dir;
    const std::string backing = dir.Path("ziel-inhalt");
    std::ofstream(backing) << "alt";
    const OddMount share({"ziel=" + backing + ":-1:0:" + std::to_string(EIO)});
    if (!share.Mounted()) {
        GTEST_SKIP() << share.WhyNot();
    }
    const auto a = dir.Write("a", Pattern(3 * kBlockSize + 5, 6));
    RecordingProgress progress;

    const auto error = JoinFailure(ToU16(share.Path("ziel")), {a}, progress);

    ASSERT_TRUE(error) << "the join reported success although its target was never flushed";
    EXPECT_EQ(error->Code(), 1117) << Outcome(error);
    EXPECT_EQ(error->Path(), ToU16(share.Path("ziel")));
    EXPECT_EQ(ReadFile(backing).size(), 3 * kBlockSize + 5) << "the writes themselves were taken";
}

// Permissions do not apply to root, so the check runs as an ordinary user in a child process.
TEST(JoinFailureTest, ReadOnlyTargetIsAccessDeniedAndKeepsItsContents) {
    TempDir dir;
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
        return ChildVerdict(error && error->Code() == 5 && error->Path() == dir.U16("ziel") && progress.calls.empty(),
                            "expected code 5 before any source, got " + Outcome(error));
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
        close(STDOUT_FILENO);
        RecordingProgress progress;
        if (JoinFailure(u"", {}, progress)) {
            return 3;  // an empty list needs no write and finishes
        }
        const auto error = JoinFailure(u"", {a}, progress);
        return ChildVerdict(error && error->Code() == 6 && error->Path().empty(),
                            "expected code 6 for the missing stream, got " + Outcome(error));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("a"), "unberührt");
}

// A process may start without any of its standard streams. The files a join opens must not take their numbers:
// the target would then be read back as standard input, or receive what others write to standard error.
TEST(JoinFailureTest, FilesNeverTakeTheNumbersOfMissingStandardStreams) {
    TempDir dir;
    const auto a = dir.Write("a", "inhalt");
    for (const int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        SCOPED_TRACE("closed descriptor " + std::to_string(closed));
        const std::string target = "ziel" + std::to_string(closed);
        const int code = RunInChild([&] {
            close(closed);
            // While the join holds its files, the missing stream's number must still be free.
            struct Probe : RecordingProgress {
                int fd;
                bool taken = false;
                explicit Probe(int f) : fd(f) {}
                void MarkSource(std::size_t) override { taken = taken || fcntl(fd, F_GETFD) != -1; }
            } probe(closed);
            // The missing stream is the null stream: its first read or write fails with 6.
            const SourceList sources = closed == STDIN_FILENO ? SourceList{u""} : SourceList{a};
            const auto error = JoinFailure(closed == STDOUT_FILENO ? u"" : dir.U16(target), sources, probe);
            if (probe.taken) {
                return 3;
            }
            if (closed == STDERR_FILENO) {
                return error ? 4 : 0;
            }
            return error && error->Code() == 6 && error->Path().empty() ? 0 : 5;
        });
        EXPECT_EQ(code, 0) << "3: a file took the number, 4: the join failed, 5: not the null stream's failure";
    }
    EXPECT_EQ(dir.Read("ziel2"), "inhalt");
}

TEST(TargetIsSourceTest, StandardInputRedirectedFromTheTargetIsRefused) {
    TempDir dir;
    dir.Write("ziel", "kostbar");
    const int code = RunInChild([&] {
        const int fd = open(dir.Path("ziel").c_str(), O_RDONLY);
        dup2(fd, STDIN_FILENO);
        const auto error = JoinFailure(dir.U16("ziel"), {u""});
        return ChildVerdict(error && error->Code() == kTargetIsSourceCode,
                            "expected the refusal, got " + Outcome(error));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("ziel"), "kostbar");
}

struct DescriptorCase {
    const char* name;
    std::function<std::pair<std::u16string, SourceList>(const TempDir&, const std::u16string& a)> join;
};

class DescriptorsAfterFailureTest : public ::testing::TestWithParam<DescriptorCase> {};

// However far the join got when it failed, every descriptor it opened is closed again.
TEST_P(DescriptorsAfterFailureTest, NoneStaysOpen) {
    TempDir dir;
    const auto a = dir.Write("a", Pattern(kBlockSize + 5, 1));
    const auto [target, sources] = GetParam().join(dir, a);
    const int before = OpenDescriptorCount();
    EXPECT_TRUE(JoinFailure(target, sources));
    EXPECT_EQ(OpenDescriptorCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DescriptorsAfterFailureTest,
    ::testing::Values(DescriptorCase{"SourceOpenWithTheTargetOpen",
                                     [](const TempDir& d, const std::u16string& a) {
                                         return std::pair{d.U16("ziel"), SourceList{a, d.U16("fehlt")}};
                                     }},
                      DescriptorCase{"ReadWithTargetAndSourceOpen",
                                     [](const TempDir& d, const std::u16string& a) {
                                         return std::pair{d.U16("ziel"), SourceList{a, u"/proc/self/mem"}};
                                     }},
                      DescriptorCase{"WriteWithTargetAndSourceOpen",
                                     [](const TempDir&, const std::u16string& a) {
                                         return std::pair{std::u16string(u"/dev/full"), SourceList{a}};
                                     }},
                      DescriptorCase{"RefusedWithTheTargetOpen",
                                     [](const TempDir& d, const std::u16string& a) {
                                         d.Write("self", "x");
                                         return std::pair{d.U16("self"), SourceList{a, d.U16("self")}};
                                     }}),
    kettwerk::testing::RowName);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// With no memory for the transfer buffer the join must fail before it touches a file. The limit is set in a
// freshly started copy of this test program, whose heap holds no freed memory that the buffer could reuse.
TEST(JoinFailureTest, NoMemoryForTheBufferTouchesNoFile) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves its shadow memory up front, so an address-space limit "
                        "cannot make one allocation fail; the plain build runs this test";
    }
    if (const char* target = std::getenv("KETTWERK_TEST_NO_MEMORY_TARGET")) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + kBlockSize / 2;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        RecordingProgress progress;
        try {
            JoinJob(ToU16(target), {ToU16(std::getenv("KETTWERK_TEST_NO_MEMORY_SOURCE"))}, progress);
        } catch (const std::bad_alloc&) {
            _exit(progress.calls.empty() ? 0 : 1);
        }
        _exit(2);
    }
    TempDir dir;
    dir.Write("a", "x");
    const int code = RunInChild([&] {
        setenv("KETTWERK_TEST_NO_MEMORY_TARGET", dir.Path("ziel").c_str(), 1);
        setenv("KETTWERK_TEST_NO_MEMORY_SOURCE", dir.Path("a").c_str(), 1);
        execl("/proc/self/exe", "test_join_failures_posix",
              "--gtest_filter=JoinFailureTest.NoMemoryForTheBufferTouchesNoFile", static_cast<char*>(nullptr));
        return 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(dir.Root() / "ziel"));
}

}  // namespace
}  // namespace kettwerk::testing

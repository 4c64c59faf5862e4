// Joins that fail: which code, which path, what the user saw, and that nothing is lost or left open.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "copy_methods.h"
#include "failing_file_layer.h"
#include "io_error_message.h"
#include "join_failure.h"
#include "row_name.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

class MissingSourceTest : public ::testing::TestWithParam<CopyMethod> {};

// A source missing between two others: the join stops there with its German message and path, the first source's
// bytes stay in the target on every way of copying (one more than a block, so that the kernel's copy paths take
// part), and nothing of the third is read.
TEST_P(MissingSourceTest, StopsThereAndKeepsTheEarlierSources) {
    TempDir dir;
    const auto a = dir.Write("a", Pattern(kBlockSize + 3, 9));
    const auto missing = dir.U16("fehlt.002");
    const auto c = dir.Write("c", "dritter");
    RecordingProgress progress;

    const auto error = JoinFailure(dir.U16("ziel"), {a, missing, c}, progress, LayerFor(GetParam()));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 2);
    EXPECT_EQ(error->Path(), missing);
    EXPECT_EQ(error->Message(), u"Datei nicht gefunden");
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + dir.Path("a"), "repaint", "mark 1"));
    EXPECT_EQ(dir.Read("ziel"), dir.Read("a"));
}

INSTANTIATE_TEST_SUITE_P(EveryCopyMethod, MissingSourceTest, kEveryCopyMethod, CopyMethodTestName);

struct OpenCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    std::string target;
    std::string source;       // "" for none
    std::string failingPath;  // target or source
    IoCode code;
};

// A source without extension proposes itself as the target. When it no longer exists, the join creates the
// target under its name: the source is still the missing file it was, not the new empty target.
TEST(JoinFailureTest, MissingSourceThatNamesTheNewTargetIsMissing) {
    TempDir dir;
    const auto a = dir.Write("a", "erster");
    const auto self = dir.U16("teil");
    RecordingProgress progress;
    FailingFileLayer files = TargetReadBackStopsEarly();

    const auto error = JoinFailure(self, {a, self}, progress, files);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), 2);
    EXPECT_EQ(error->Path(), self);
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + dir.Path("a"), "repaint", "mark 1"));
    EXPECT_EQ(dir.Read("teil"), "erster");
}

class JoinOpenFailureTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(JoinOpenFailureTest, GivesTheCodeAndThePath) {
    const OpenCase& c = GetParam();
    TempDir dir;
    c.setup(dir);
    SourceList sources;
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

INSTANTIATE_TEST_SUITE_P(OpenFailures, JoinOpenFailureTest,
                         ::testing::Values(OpenCase{"TargetInMissingFolder", kNoSetup, "neu/ziel", "", "neu/ziel", 3},
                                           OpenCase{"TargetIsAFolder", kFolderQuelle, "quelle", "", "quelle", 5},
                                           OpenCase{"TargetBelowAFile", kFileA, "a/ziel", "", "a/ziel", 3},
                                           OpenCase{"SourceIsAFolder", kFolderQuelle, "ziel", "quelle", "quelle", 5},
                                           OpenCase{"SourceInMissingFolder", kNoSetup, "ziel", "fehlt/teil.001",
                                                    "fehlt/teil.001", 3},
                                           OpenCase{"SourceBelowAFile", kFileA, "ziel", "a/teil", "a/teil", 3}),
                         kettwerk::testing::RowName);

TEST(JoinFailureTest, PathWithANulIsAnInvalidName) {
    TempDir dir;
    ExpectInvalidNameAsTargetAndSource(dir.U16("teil") + u'\0' + u"x", dir);
}

// Failures the system cannot produce on demand, injected into a join of two sources over a target that held "alt".
struct InjectedCase {
    const char* name;
    Fault fault;
    const char* failing;  // the file whose operation failed: "a", "b" or "ziel"
    std::string left;     // what the target holds afterwards
};

class InjectedFaultTest : public ::testing::TestWithParam<InjectedCase> {};

// Each names the file whose operation failed, nothing stays open, what was written before stays, and nothing says
// "Fertig!": a target whose write-back failed (flushing it) is not finished.
TEST_P(InjectedFaultTest, NamesItsFileAndLeavesNothingOpen) {
    const InjectedCase& c = GetParam();
    TempDir dir;
    const auto a = dir.Write("a", "erster");
    const auto b = dir.Write("b", "zweiter");
    dir.Write("ziel", "alt");
    FailingFileLayer files(c.fault);
    RecordingProgress progress;

    const auto error = JoinFailure(dir.U16("ziel"), {a, b}, progress, files);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), c.fault.code);
    EXPECT_EQ(error->Path(), dir.U16(c.failing));
    EXPECT_EQ(files.OpenFiles(), 0);
    EXPECT_EQ(dir.Read("ziel"), c.left);
    EXPECT_THAT(progress.calls, ::testing::Not(::testing::Contains("show Fertig!")));
}

INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, InjectedFaultTest,
    ::testing::Values(InjectedCase{"ClosingTheFirstSource", {FileOperation::kClose, 1, 1117}, "a", "erster"},
                      InjectedCase{"ClosingTheSecondSource",
                                   {FileOperation::kClose, 2, 1117},
                                   "b",
                                   "erster"
                                   "zweiter"},
                      InjectedCase{"FlushingTheTarget",
                                   {FileOperation::kFlush, 1, 1117},
                                   "ziel",
                                   "erster"
                                   "zweiter"},
                      InjectedCase{"ClosingTheTarget",
                                   {FileOperation::kClose, 3, 1117},
                                   "ziel",
                                   "erster"
                                   "zweiter"},
                      InjectedCase{"EmptyingTheTarget", {FileOperation::kEmpty, 1, 33}, "ziel", "alt"},
                      InjectedCase{"ReadingTheSecondSource", {FileOperation::kRead, 3, 23}, "b", "erster"},
                      InjectedCase{"WritingTheTarget", {FileOperation::kWrite, 2, 112}, "ziel", "erster"}),
    kettwerk::testing::RowName);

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
    const auto other = dir.Write("anderer", "zuerst");
    const auto self = ToU16(GetParam().sourceFor(dir));
    RecordingProgress progress;
    FailingFileLayer files = TargetReadBackStopsEarly();

    const auto error = JoinFailure(dir.U16("film.avi"), {other, self}, progress, files);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), kTargetIsSourceCode);
    EXPECT_EQ(error->Path(), dir.U16("film.avi"));
    EXPECT_EQ(error->Message(), u"Die Zieldatei ist zugleich eine der Quelldateien - " + dir.U16("film.avi"));
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_EQ(dir.Read("film.avi"), "kostbar");
}

// An empty target cannot lose anything by being emptied, so it is compared with each source as that is opened:
// the join refuses there, before it reads back what it wrote, and leaves the target empty, as it found it.
TEST(TargetIsSourceTest, EmptyTargetIsRefusedWhenTheJoinReachesIt) {
    TempDir dir;
    const auto a = dir.Write("a", "erster");
    const auto target = dir.Write("leer", "");
    RecordingProgress progress;
    FailingFileLayer files = TargetReadBackStopsEarly();

    const auto error = JoinFailure(target, {a, target}, progress, files);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), kTargetIsSourceCode);
    EXPECT_EQ(error->Path(), target);
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + dir.Path("a"), "repaint", "mark 1"));
    EXPECT_EQ(dir.Read("leer"), "");
}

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
                                           SelfCase{"ParentFolderSpelling",
                                                    [](const TempDir& d) {
                                                        fs::create_directory(d.Root() / "unter");
                                                        return d.Path("unter") + "/../film.avi";
                                                    }}),
                         kettwerk::testing::RowName);

}  // namespace
}  // namespace kettwerk::testing

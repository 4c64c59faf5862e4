// Joins that run to their end: bytes, order and the progress the user sees.

#include <gmock/gmock.h>

#include <filesystem>

#include "copy_methods.h"
#include "join_failure.h"
#include "utf.h"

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
    EXPECT_THAT(progress.calls, ElementsAre("mark 0", "show Bearbeitet: " + pa, "repaint", "mark 1",
                                            "show Bearbeitet: " + pb, "repaint", "show Fertig!"));
    EXPECT_EQ(dir.Read("ziel"), "AAA");
}

// The share is told in bytes by the sizes the sources had as the join began. A missing source counts no bytes: the
// join fails where it stands, and the share it reached is known (a pipe's, whose size cannot be known, is not).
TEST(JoinJobTest, TellsTheShareDoneInBytes) {
    TempDir dir;
    const auto a = dir.Write("a.001", "AAA");
    const auto b = dir.Write("b.002", "");
    const auto c = dir.Write("c.003", "CCCCC");
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {a, b, c}, progress);
    using Share = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_THAT(progress.shares, ElementsAre(Share{0, 8}, Share{3, 8}, Share{3, 8}, Share{8, 8}));

    RecordingProgress missing;
    EXPECT_TRUE(JoinFailure(dir.U16("ziel2"), {a, dir.U16("fehlt.002"), c}, missing));
    EXPECT_THAT(missing.shares, ElementsAre(Share{0, 8}, Share{3, 8}));
}

class ShareInsideTest : public ::testing::TestWithParam<CopyMethod> {};

// A big source moves the share while it is copied, by every way of copying (each step of the kernel's copy and
// each block of the loop), never backwards and never past the whole; a small one is told of once, when it is
// copied. Bigger than a step of the kernel's copy where nothing is reserved (64 MiB).
TEST_P(ShareInsideTest, BigSourceMovesTheShareWhileItIsCopied) {
    TempDir dir;
    const std::string big = Pattern((std::size_t{65} << 20) + 7, 3);
    const auto a = dir.Write("gross.001", big);
    const auto b = dir.Write("klein.002", "k");
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {a, b}, progress, LayerFor(GetParam()));

    const std::uint64_t total = big.size() + 1;
    ASSERT_GE(progress.shares.size(), 4u);
    using Share = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_EQ(progress.shares.front(), (Share{0, total}));
    // The big source's end and the small one's, each told once after it is copied.
    EXPECT_EQ(progress.shares[progress.shares.size() - 2], (Share{big.size(), total}));
    EXPECT_EQ(progress.shares.back(), (Share{total, total}));
    for (std::size_t i = 1; i + 2 < progress.shares.size(); ++i) {
        EXPECT_GT(progress.shares[i].first, progress.shares[i - 1].first) << "share " << i;
        EXPECT_LT(progress.shares[i].first, big.size()) << "share " << i;
        EXPECT_EQ(progress.shares[i].second, total);
    }
    EXPECT_EQ(dir.Read("ziel"), big + "k");
}

INSTANTIATE_TEST_SUITE_P(EveryCopyMethod, ShareInsideTest, kEveryCopyMethod,
                         [](const auto& info) { return std::string(CopyMethodName(info.param)); });

class EmptyListTest : public ::testing::TestWithParam<bool> {};

// An empty list is a join of nothing: the target is made, or emptied where it was, and the join is done.
TEST_P(EmptyListTest, CreatesOrEmptiesTheTarget) {
    TempDir dir;
    if (GetParam()) {
        dir.Write("ziel", "alter Inhalt");
    }
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {}, progress);
    EXPECT_THAT(progress.calls, ElementsAre("show Fertig!"));
    EXPECT_EQ(dir.Read("ziel"), "");
}

INSTANTIATE_TEST_SUITE_P(Targets, EmptyListTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TargetWithContents" : "NoTarget"; });

struct SizeCase {
    const char* name;
    std::vector<std::size_t> sizes;
};

const auto kSizeCases = ::testing::Values(SizeCase{"OneEmpty", {0}}, SizeCase{"ExactlyOneBlock", {kBlockSize}},
                                          SizeCase{"OneBlockAndOneByte", {kBlockSize + 1}},
                                          SizeCase{"Mixed", {1, 0, 3 * kBlockSize - 1, kBlockSize, 17}});

class JoinSizesTest : public ::testing::TestWithParam<std::tuple<SizeCase, CopyMethod>> {};

// Block boundaries are where a copy loop goes wrong: exactly one block, one byte more, several blocks. Every way
// of copying must give the same bytes and the same progress; the first source, listed once more at the end, is
// joined twice.
TEST_P(JoinSizesTest, TargetIsTheConcatenation) {
    const auto& [sizes, method] = GetParam();
    TempDir dir;
    SourceList sources;
    std::string expected;
    std::vector<std::string> calls;
    const auto add = [&](const std::u16string& path, const std::string& bytes) {
        sources.push_back(path);
        expected += bytes;
        calls.push_back("mark " + std::to_string(sources.size() - 1));
        calls.push_back("show Bearbeitet: " + Utf8ForDisplay(path));
        calls.push_back("repaint");
    };
    unsigned seed = 1;
    for (std::size_t size : sizes.sizes) {
        const std::string bytes = Pattern(size, seed);
        add(dir.Write("teil." + std::to_string(seed++), bytes), bytes);
    }
    const std::u16string first = sources.front();  // add() grows the list, so not by reference
    add(first, Pattern(sizes.sizes.front(), 1));
    calls.push_back("show Fertig!");
    dir.Write("ziel", "alter, längerer Inhalt als die Teile zusammen haben könnten");

    FileLayer& files = LayerFor(method);
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), sources, progress, files);

    EXPECT_EQ(dir.Read("ziel"), expected);
    EXPECT_EQ(progress.calls, calls);
}

INSTANTIATE_TEST_SUITE_P(SizesByCopyMethod, JoinSizesTest, ::testing::Combine(kSizeCases, kEveryCopyMethod),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(CopyMethodName(std::get<1>(info.param)));
                         });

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

TEST(JoinJobTest, NonAsciiPathsReachTheFileSystemUnchanged) {
    TempDir dir;
    dir.Write("Überblick.ä€😀.001", "umlaut");
    const std::u16string folder = dir.U16("");
    RecordingProgress progress;
    JoinJob(folder + u"Größe.bin", {folder + u"Überblick.ä€😀.001"}, progress);
    EXPECT_EQ(dir.Read("Größe.bin"), "umlaut");
}

}  // namespace
}  // namespace kettwerk::testing

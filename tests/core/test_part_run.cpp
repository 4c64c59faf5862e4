// The run of numbered parts that one added file starts, found among real files.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_layer.h"
#include "part_run.h"
#include "row_name.h"
#include "temp_dir.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> files;  // made in the folder, each with a byte
    std::string first;
    std::vector<std::string> run;
};

class PartRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(PartRunTest, FollowsTheNumbersUpToTheFirstMissing) {
    TempDir dir;
    for (const std::string& name : GetParam().files) {
        dir.Write(name, "x");
    }
    std::vector<std::u16string> expected;
    for (const std::string& name : GetParam().run) {
        expected.push_back(dir.U16(name));
    }
    EXPECT_EQ(PartRun(dir.U16(GetParam().first), SystemFileLayer()), expected);
}

std::vector<std::string> Parts(const std::string& stem, int from, int to, int width) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        const std::string number = std::to_string(i);
        names.push_back(stem + std::string(std::max(0, width - static_cast<int>(number.size())), '0') + number);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartRunTest,
    ::testing::Values(
        // In number order, not text order: .010 after .009.
        RunCase{"TwelveParts", Parts("film.avi.", 1, 12, 3), "film.avi.001", Parts("film.avi.", 1, 12, 3)},
        RunCase{"StopsAtAGap", {"film.001", "film.002", "film.004"}, "film.001", {"film.001", "film.002"}},
        RunCase{"LoneFirstPart", {"film.001"}, "film.001", {"film.001"}},
        RunCase{"CountsFromZero", {"a.000", "a.001"}, "a.000", {"a.000", "a.001"}},
        // Only the last number counts.
        RunCase{"TwoNumbersInTheName",
                {"teil.2.001", "teil.2.002", "teil.3.001"},
                "teil.2.001",
                {"teil.2.001", "teil.2.002"}},
        RunCase{"FromAPartInTheMiddle", Parts("b.", 1, 5, 3), "b.003", {"b.003", "b.004", "b.005"}},
        RunCase{"WiderWhenTheNumberGrows", {"c.98", "c.99", "c.100"}, "c.98", {"c.98", "c.99", "c.100"}},
        // Another width is another run.
        RunCase{"SameWidthOnly", {"d.01", "d.002"}, "d.01", {"d.01"}},
        RunCase{"NoNumber", {"film.avi", "film.avj"}, "film.avi", {"film.avi"}},
        RunCase{"NoExtension", {"film1", "film2"}, "film1", {"film1"}},
        RunCase{"NumberBeforeTheExtension", {"teil001.rar", "teil002.rar"}, "teil001.rar", {"teil001.rar"}},
        // The added file itself is taken as it is, missing or not: the join reports it.
        RunCase{"MissingFirst", {"e.002"}, "e.001", {"e.001", "e.002"}}),
    kettwerk::testing::RowName);

struct GapCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> gap;  // missing, first and last after it; empty: none told
};

class PartGapTest : public ::testing::TestWithParam<GapCase> {};

// The run still ends at the first missing number; the parts that lie a little further on are told.
TEST_P(PartGapTest, TellsThePartsBeyondAMissingOne) {
    TempDir dir;
    for (const std::string& name : GetParam().files) {
        dir.Write(name, "x");
    }
    const FoundParts found = FindParts(dir.U16(GetParam().files.front()), SystemFileLayer());
    EXPECT_EQ(found.run, PartRun(dir.U16(GetParam().files.front()), SystemFileLayer()));
    if (GetParam().gap.empty()) {
        EXPECT_FALSE(found.gap.has_value());
        return;
    }
    ASSERT_TRUE(found.gap.has_value());
    EXPECT_EQ(found.gap->missing, dir.U16(GetParam().gap[0]));
    EXPECT_EQ(found.gap->firstAfter, dir.U16(GetParam().gap[1]));
    EXPECT_EQ(found.gap->lastAfter, dir.U16(GetParam().gap[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, PartGapTest,
    ::testing::Values(GapCase{"OneMissing",
                              {"film.avi.001", "film.avi.002", "film.avi.004", "film.avi.005"},
                              {"film.avi.003", "film.avi.004", "film.avi.005"}},
                      GapCase{"SeveralMissing", {"a.001", "a.005", "a.006"}, {"a.002", "a.005", "a.006"}},
                      GapCase{"OneAfterTheGap", {"b.01", "b.03"}, {"b.02", "b.03", "b.03"}},
                      GapCase{"NoGap", {"c.001", "c.002"}, {}}, GapCase{"TooFarToLook", {"d.001", "d.020"}, {}}),
    kettwerk::testing::RowName);

// A folder with the next number is no part.
TEST(PartRunTest, AFolderIsNoPart) {
    TempDir dir;
    dir.Write("f.001", "x");
    std::filesystem::create_directory(dir.At("f.002"));
    dir.Write("f.003", "x");
    EXPECT_EQ(PartRun(dir.U16("f.001"), SystemFileLayer()), std::vector<std::u16string>{dir.U16("f.001")});
}

}  // namespace
}  // namespace kettwerk::testing

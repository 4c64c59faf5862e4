// Checksum files that travel with split files: their lines as the tools write them, the sums as the tools compute
// them, and a join checked against them (the whole target read back, or each part an SFV lists as it is copied).

#include <gmock/gmock.h>

#include <filesystem>

#include "hasher.h"
#include "join_error.h"
#include "join_failure.h"
#include "join_job.h"
#include "recording_progress.h"
#include "target_check.h"
#include "temp_dir.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

struct SumCase {
    const char* name;
    HashKind kind;
    const char* bytes;
    const char* sum;
};

class HasherTest : public ::testing::TestWithParam<SumCase> {};

// The sums the standard's test vectors give (and md5sum, sha1sum, sha256sum, cksfv), whole and in pieces.
TEST_P(HasherTest, GivesTheToolsSum) {
    const SumCase& c = GetParam();
    const std::string bytes = c.bytes;
    const auto whole = MakeHasher(c.kind);
    whole->Add(std::as_bytes(std::span(bytes)));
    EXPECT_EQ(whole->Hex(), c.sum);
    const auto pieces = MakeHasher(c.kind);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        pieces->Add(std::as_bytes(std::span(bytes).subspan(i, 1)));
    }
    EXPECT_EQ(pieces->Hex(), c.sum);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HasherTest,
    ::testing::Values(SumCase{"Crc32", HashKind::kCrc32, "123456789", "cbf43926"},
                      SumCase{"Md5", HashKind::kMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      SumCase{"Sha1", HashKind::kSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                      SumCase{"Sha256", HashKind::kSha256, "abc",
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      SumCase{"Md5OfNothing", HashKind::kMd5, "", "d41d8cd98f00b204e9800998ecf8427e"}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr char kMd5[] = "0123456789abcdef0123456789ABCDEF";

struct LineCase {
    const char* name;
    HashKind kind;
    std::string text;
    const char* found;  // the sum EntryFor finds for "film.avi", or null
};

class ChecksumLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ChecksumLineTest, FindsTheTargetsSum) {
    const LineCase& c = GetParam();
    const auto entries = ChecksumEntries(c.text, c.kind);
    const ChecksumEntry* entry = EntryFor(entries, u"film.avi");
    if (!c.found) {
        EXPECT_EQ(entry, nullptr);
        return;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sum, c.found);
}

const std::string kLower = "0123456789abcdef0123456789abcdef";

INSTANTIATE_TEST_SUITE_P(
    Forms, ChecksumLineTest,
    ::testing::Values(
        LineCase{"TextMode", HashKind::kMd5, std::string(kMd5) + "  film.avi\n", kLower.c_str()},
        LineCase{"BinaryMode", HashKind::kMd5, std::string(kMd5) + " *film.avi\n", kLower.c_str()},
        LineCase{"WindowsLineEnds", HashKind::kMd5, "x  other\r\n" + std::string(kMd5) + " *film.avi\r\n",
                 kLower.c_str()},
        LineCase{"InAFolder", HashKind::kMd5, std::string(kMd5) + "  teile/film.avi\n", kLower.c_str()},
        LineCase{"AnotherFile", HashKind::kMd5, std::string(kMd5) + "  film.avi.001\n", nullptr},
        LineCase{"WrongLength", HashKind::kSha1, std::string(kMd5) + "  film.avi\n", nullptr},
        LineCase{"BsdTag", HashKind::kMd5, "MD5 (film.avi) = " + std::string(kMd5) + "\n", kLower.c_str()},
        LineCase{"BsdTagOfAnotherKind", HashKind::kMd5, "SHA1 (film.avi) = " + std::string(kMd5) + "\n", nullptr},
        LineCase{"BsdTagSha256", HashKind::kSha256, "SHA256 (film.avi) = " + std::string(64, 'a') + "\n",
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        LineCase{"EscapedName", HashKind::kMd5, "\\" + std::string(kMd5) + "  a\\\\b/film.avi\n", kLower.c_str()},
        LineCase{"Sfv", HashKind::kCrc32, "; erzeugt von cksfv\nfilm.avi.001 0A1B2C3D\nfilm.avi CBF43926\n",
                 "cbf43926"},
        LineCase{"SfvNameWithSpaces", HashKind::kCrc32, "mein film.avi cbf43926\n", nullptr},
        LineCase{"Empty", HashKind::kMd5, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumFileTest, KindFollowsTheName) {
    EXPECT_EQ(KindOfChecksumFile(u"film.avi.sha256"), HashKind::kSha256);
    EXPECT_EQ(KindOfChecksumFile(u"film.avi.sfv"), HashKind::kCrc32);
    EXPECT_EQ(KindOfChecksumFile(u"MD5SUMS"), HashKind::kMd5);
    EXPECT_EQ(KindOfChecksumFile(u"film.avi"), std::nullopt);
    EXPECT_EQ(KindOfChecksumFile(u".md5"), std::nullopt);
}

std::string Md5Of(const std::string& bytes) {
    const auto sum = MakeHasher(HashKind::kMd5);
    sum->Add(std::as_bytes(std::span(bytes)));
    return sum->Hex();
}

struct CheckedCase {
    const char* name;
    const char* file;  // the checksum file, in the target's folder ("ziel/") or the parts' ("teile/")
    bool right;
};

class CheckedJoinTest : public ::testing::TestWithParam<CheckedCase> {};

// The target is read back and checked against the first checksum file found for it; a wrong sum is the join's
// failure, named with the file it came from, and the target is kept as it was written.
TEST_P(CheckedJoinTest, TargetIsReadBackAndCompared) {
    const CheckedCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir.At("teile"));
    std::filesystem::create_directories(dir.At("ziel"));
    const auto a = dir.Write("teile/film.avi.001", "erster Teil, ");
    const auto b = dir.Write("teile/film.avi.002", "zweiter Teil");
    const std::string sum = c.right ? Md5Of("erster Teil, zweiter Teil") : Md5Of("etwas anderes");
    const std::string_view file = c.file;
    const bool list = file.ends_with("SUMS");
    dir.Write(c.file, list ? sum + "  andere.avi\n" + sum + "  film.avi\n" : "MD5 (film.avi) = " + sum + "\n");
    const std::u16string target = dir.U16("ziel/film.avi");
    const std::u16string from = ToU16(file.substr(file.find('/') + 1));
    RecordingProgress progress;
    if (c.right) {
        JoinJob(target, {a, b}, progress);
        EXPECT_EQ(progress.calls.back(), "show Fertig! Prüfsumme stimmt (MD5 aus " + Utf8ForDisplay(from) + ")");
        EXPECT_EQ(progress.calls[progress.calls.size() - 2], "show Prüfe MD5: " + dir.Path("ziel/film.avi"));
    } else {
        try {
            JoinJob(target, {a, b}, progress);
            ADD_FAILURE() << "a wrong sum was not reported";
        } catch (const JoinError& e) {
            EXPECT_EQ(e.Code(), kChecksumMismatchCode);
            EXPECT_EQ(Utf8ForDisplay(e.Message()), "Die Prüfsumme stimmt nicht (MD5 aus " + Utf8ForDisplay(from) +
                                                       "): die Zieldatei ist nicht wie erwartet - " +
                                                       dir.Path("ziel/film.avi") + ".");
        }
    }
    EXPECT_EQ(dir.Read("ziel/film.avi"), "erster Teil, zweiter Teil");
    EXPECT_EQ(dir.Read(c.file).find(sum), list ? 0u : 17u);  // never written to
}

INSTANTIATE_TEST_SUITE_P(Files, CheckedJoinTest,
                         ::testing::Values(CheckedCase{"BesideTheTarget", "ziel/film.avi.md5", true},
                                           CheckedCase{"BesideTheParts", "teile/film.avi.md5", true},
                                           CheckedCase{"FolderList", "teile/MD5SUMS", true},
                                           CheckedCase{"WrongSum", "ziel/film.avi.md5", false},
                                           CheckedCase{"WrongSumInAList", "teile/MD5SUMS", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a checksum file the join ends as it always has; so it does beside one that is too big to be one.
TEST(CheckedJoinTest, NoChecksumFileNoCheck) {
    TempDir dir;
    const auto a = dir.Write("film.avi.001", "eins");
    RecordingProgress plain;
    JoinJob(dir.U16("film.avi"), {a}, plain);
    EXPECT_THAT(plain.calls, ::testing::ElementsAre("mark 0", "show Bearbeitet: " + dir.Path("film.avi.001"), "repaint",
                                                    "show Fertig!"));
    dir.Write("film.avi.md5", "MD5 (film.avi) = " + Md5Of("zwei") + "\n" + std::string(kLargestChecksumFile, '#'));
    RecordingProgress big;
    JoinJob(dir.U16("film.avi"), {a}, big);
    EXPECT_EQ(big.calls.back(), "show Fertig!");
}

// An SFV that lists the parts (as split downloads come): each listed part is checked as it is copied, and a
// damaged one ends the join where it stands, named.
TEST(CheckedJoinTest, PartsListedInAnSfvAreCheckedAsTheyAreCopied) {
    TempDir dir;
    const auto a = dir.Write("film.avi.001", "123456789");
    const auto b = dir.Write("film.avi.002", "zwei");
    const auto c = dir.Write("film.avi.003", "drei");
    dir.Write("film.avi.sfv", "; Teile\nfilm.avi.001 CBF43926\nfilm.avi.002 00000000\n");
    RecordingProgress progress;
    const auto failure = JoinFailure(dir.U16("film.avi"), {a, b, c}, progress);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Code(), kPartDamagedCode);
    EXPECT_EQ(Utf8ForDisplay(failure->Message()), "Der Teil film.avi.002 ist beschädigt (CRC32 aus film.avi.sfv).");
    EXPECT_THAT(progress.calls, ::testing::Not(::testing::Contains("mark 2")));

    dir.Write("film.avi.sfv", "film.avi.001 CBF43926\n");
    RecordingProgress right;
    JoinJob(dir.U16("film.avi"), {a, b, c}, right);
    EXPECT_EQ(right.calls.back(), "show Fertig! Prüfsummen stimmen (CRC32 aus film.avi.sfv)");
    EXPECT_EQ(dir.Read("film.avi"), "123456789zweidrei");
}

// A stop during the check ends it and keeps the target, whole as it was joined.
TEST(CheckedJoinTest, StopDuringTheCheckKeepsTheTarget) {
    TempDir dir;
    const auto a = dir.Write("film.avi.001", "eins");
    dir.Write("film.avi.md5", Md5Of("eins") + "  film.avi\n");
    class StopAtTheCheck : public RecordingProgress {
    public:
        void CheckingTarget() override { stop.Ask(); }
        JoinStop stop;
    } progress;
    try {
        JoinJob(dir.U16("film.avi"), {a}, progress, SystemFileLayer(), &progress.stop);
        ADD_FAILURE() << "the check was not stopped";
    } catch (const JoinStopped& stopped) {
        EXPECT_TRUE(stopped.CheckStopped());
        EXPECT_FALSE(stopped.TargetRemoved());
    }
    EXPECT_EQ(dir.Read("film.avi"), "eins");
}

}  // namespace
}  // namespace kettwerk::testing

// A join asked to stop: where it stops, and which target it removes. Every way of copying stops inside a big
// source; a target the join created or emptied goes, one that another file replaced meanwhile stays.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "copy_methods.h"
#include "join_error.h"
#include "join_job.h"
#include "recording_progress.h"
#include "temp_dir.h"

namespace kettwerk::testing {
namespace {

// Asks its stop when the join reaches the moment `when` names; records the rest as usual.
class StoppingProgress : public RecordingProgress {
public:
    explicit StoppingProgress(std::function<bool(const StoppingProgress&)> when) : when_(std::move(when)) {}
    void MarkSource(std::size_t index) override {
        RecordingProgress::MarkSource(index);
        AskIfDue();
    }
    void ShowShare(std::uint64_t done, std::uint64_t total) override {
        RecordingProgress::ShowShare(done, total);
        AskIfDue();
    }

    JoinStop stop;

private:
    void AskIfDue() {
        if (!stop.Asked() && when_(*this)) {
            stop.Ask();
        }
    }
    std::function<bool(const StoppingProgress&)> when_;
};

// Runs the join with progress's stop; whether it reported the target removed, or nothing (and a failure of the
// test) when it did not stop.
std::optional<bool> StoppedJoin(std::u16string_view target, const SourceList& sources, FileLayer& files,
                                StoppingProgress& progress) {
    try {
        JoinJob(target, sources, progress, files, &progress.stop);
    } catch (const JoinStopped& stopped) {
        return stopped.TargetRemoved();
    }
    ADD_FAILURE() << "the join was not stopped";
    return std::nullopt;
}

bool InsideTheFirstSource(const StoppingProgress& progress) {
    return progress.shares.size() > 1 && progress.shares.back().first > 0 &&
           progress.shares.back().first < progress.shares.back().second;
}

class StopInsideTest : public ::testing::TestWithParam<CopyMethod> {};

// Asked while a big source is copied, the join goes no further than the step it is in: the target, which it
// created, is removed, and nothing says "Fertig!".
TEST_P(StopInsideTest, StopsAtTheNextStepAndRemovesTheTarget) {
    TempDir dir;
    const auto big = dir.Write("gross.001", Pattern((std::size_t{130} << 20) + 3, 1));
    const auto next = dir.Write("gross.002", "weiter");
    StoppingProgress progress(InsideTheFirstSource);
    EXPECT_EQ(StoppedJoin(dir.U16("gross"), {big, next}, LayerFor(GetParam()), progress), true);
    EXPECT_FALSE(std::filesystem::exists(dir.At("gross")));
    EXPECT_THAT(progress.calls, ::testing::ElementsAre("mark 0"));
    // The step after the one the stop came in was never begun: one share inside the source, the first.
    EXPECT_EQ(progress.shares.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryCopyMethod, StopInsideTest, kEveryCopyMethod,
                         [](const auto& info) { return std::string(CopyMethodName(info.param)); });

struct TargetCase {
    const char* name;
    const char* before;  // what the target held before the join; null: no target
    bool replacedMeanwhile;
    bool removed;
};

class StoppedTargetTest : public ::testing::TestWithParam<TargetCase> {};

// Stopped before its second source: a target the join created or emptied goes; a file that took the target's
// name meanwhile is another user's and stays as it is. (Windows lets nobody rename a file the join holds open:
// there the name still names the join's own target, which goes.)
TEST_P(StoppedTargetTest, GoesOnlyWhenItIsTheJoinsOwn) {
    const TargetCase& c = GetParam();
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    const auto b = dir.Write("a.002", "zwei");
    if (c.before) {
        dir.Write("ziel", c.before);
    }
    bool replaced = false;
    StoppingProgress progress([&](const StoppingProgress& progress) {
        if (progress.calls.size() < 2) {
            return false;
        }
        if (c.replacedMeanwhile) {
            std::error_code refused;
            std::filesystem::rename(dir.At("ziel"), dir.At("ziel.alt"), refused);
            replaced = !refused;
            if (replaced) {
                dir.Write("ziel", "ein anderer");
            }
        }
        return true;
    });
    const std::optional<bool> reported = StoppedJoin(dir.U16("ziel"), {a, b}, SystemFileLayer(), progress);
    const bool removed = c.removed || (c.replacedMeanwhile && !replaced);
    EXPECT_EQ(reported, removed);
    EXPECT_EQ(std::filesystem::exists(dir.At("ziel")), !removed);
    if (replaced) {
        EXPECT_EQ(dir.Read("ziel"), "ein anderer");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, StoppedTargetTest,
                         ::testing::Values(TargetCase{"Created", nullptr, false, true},
                                           TargetCase{"Emptied", "alter Inhalt", false, true},
                                           TargetCase{"ReplacedMeanwhile", nullptr, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a stop asked the join is the usual one, stop or none.
TEST(JoinStopTest, StopNeverAskedChangesNothing) {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    JoinStop stop;
    RecordingProgress progress;
    JoinJob(dir.U16("ziel"), {a}, progress, SystemFileLayer(), &stop);
    EXPECT_EQ(dir.Read("ziel"), "eins");
    EXPECT_EQ(progress.calls.back(), "show Fertig!");
}

}  // namespace
}  // namespace kettwerk::testing

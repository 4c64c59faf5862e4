// What the taskbar button shows of a join (wine's taskbar takes the calls and shows nothing, so what the window
// hands it is checked here).

#include <gtest/gtest.h>

#include "taskbar_win32.h"

namespace {

using Kind = TaskbarState::Kind;

// The button divides the bytes itself: a share past 4 GiB reaches it whole, not cut to 32 bits.
TEST(TaskbarButtonTest, ShareOfAJoinPastFourGiBReachesTheButtonUncut) {
    const TaskbarCalls calls = TaskbarCallsFor({Kind::kShare, 5'000'000'000, 9'000'000'000});
    EXPECT_EQ(calls.flag, TBPF_NORMAL);
    ASSERT_TRUE(calls.setsValue);
    EXPECT_EQ(calls.done, 5'000'000'000u);
    EXPECT_EQ(calls.total, 9'000'000'000u);
}

// A failure stays red where the join stopped, so that the user sees how far it got; one whose share could not be
// told (a pipe among the sources) is red and full.
TEST(TaskbarButtonTest, FailedJoinIsRedWhereItStopped) {
    const TaskbarCalls partway = TaskbarCallsFor({Kind::kFailed, 3, 8});
    EXPECT_EQ(partway.flag, TBPF_ERROR);
    EXPECT_TRUE(partway.setsValue);
    EXPECT_EQ(partway.done * 8, partway.total * 3);
    const TaskbarCalls unknown = TaskbarCallsFor({Kind::kFailed});
    EXPECT_EQ(unknown.flag, TBPF_ERROR);
    EXPECT_TRUE(unknown.setsValue);
    EXPECT_EQ(unknown.done, unknown.total);
    EXPECT_GT(unknown.total, 0u);
}

// A join with a pipe among its sources moves without a share, and the end of a join that went well leaves nothing.
TEST(TaskbarButtonTest, PipeJoinMovesWithoutAShareAndAnEndLeavesNothing) {
    EXPECT_EQ(TaskbarCallsFor({Kind::kUnknownShare}).flag, TBPF_INDETERMINATE);
    EXPECT_FALSE(TaskbarCallsFor({Kind::kUnknownShare}).setsValue);
    EXPECT_EQ(TaskbarCallsFor({Kind::kNone}).flag, TBPF_NOPROGRESS);
}

}  // namespace

// What the taskbar button is told of each state of a join (wine's taskbar takes the calls and shows nothing, so
// the values handed to it are checked here).

#include <gtest/gtest.h>

#include "row_name.h"
#include "taskbar_win32.h"

namespace {

struct TaskbarCase {
    const char* name;
    TaskbarState state;
    TaskbarCalls calls;
};

class TaskbarCallsTest : public ::testing::TestWithParam<TaskbarCase> {};

TEST_P(TaskbarCallsTest, TellTheButtonItsState) {
    const TaskbarCalls calls = TaskbarCallsFor(GetParam().state);
    EXPECT_EQ(calls.flag, GetParam().calls.flag);
    EXPECT_EQ(calls.setsValue, GetParam().calls.setsValue);
    EXPECT_EQ(calls.done, GetParam().calls.done);
    EXPECT_EQ(calls.total, GetParam().calls.total);
}

using Kind = TaskbarState::Kind;

INSTANTIATE_TEST_SUITE_P(
    Join, TaskbarCallsTest,
    ::testing::Values(TaskbarCase{"NoJoin", {Kind::kNone}, {TBPF_NOPROGRESS}},
                      // Bytes as they are: the button divides them itself, also past 4 GiB.
                      TaskbarCase{"Share", {Kind::kShare, 3, 8}, {TBPF_NORMAL, true, 3, 8}},
                      TaskbarCase{"ShareOverFourGiB",
                                  {Kind::kShare, 5'000'000'000, 9'000'000'000},
                                  {TBPF_NORMAL, true, 5'000'000'000, 9'000'000'000}},
                      TaskbarCase{"PipeAmongTheSources", {Kind::kUnknownShare}, {TBPF_INDETERMINATE}},
                      TaskbarCase{"FailedPartway", {Kind::kFailed, 3, 8}, {TBPF_ERROR, true, 3, 8}},
                      TaskbarCase{"FailedWithoutShare", {Kind::kFailed}, {TBPF_ERROR, true, 1, 1}}),
    kettwerk::testing::RowName);

}  // namespace

// A stop that breaks off a call the join waits in: a read of a pipe whose writer sends nothing, the open of a
// pipe nobody reads. The join runs on a thread of its own, as in the window; the test asks from its own thread,
// again and again, as the window does, until the join has ended.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "stop_while.h"
#include "temp_dir.h"

namespace kettwerk::testing {
namespace {

using namespace std::chrono_literals;

// A named pipe whose writer the test holds and never writes to.
struct SilentPipe {
    explicit SilentPipe(const std::string& path) {
        if (mkfifo(path.c_str(), 0644) == 0) {
            reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            writer = open(path.c_str(), O_WRONLY);
        }
    }
    ~SilentPipe() { Release(); }
    void Release() {
        for (int* fd : {&writer, &reader}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }
    int reader = -1;
    int writer = -1;
};

TEST(JoinStopPosixTest, ReadOfAPipeThatSendsNothingIsBrokenOff) {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    SilentPipe pipe(dir.Path("b.002"));
    ASSERT_GE(pipe.writer, 0);
    MarkWatch progress;
    const Outcome outcome = StopWhile(
        dir.U16("ziel"), {a, dir.U16("b.002")}, progress, [&] { return progress.marked.load() == 1; },
        [&] { pipe.Release(); });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(std::filesystem::exists(dir.At("ziel")));
}

// Drains a pipe to its end on a thread of its own: lets a join that writes into it go.
void Drain(const std::string& path) {
    std::thread([path] {
        const int fd = open(path.c_str(), O_RDONLY);
        char bytes[65536];
        while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
        }
        close(fd);
    }).detach();
}

// A target that is a pipe is never removed: neither one nobody reads (the join waits in its write once the pipe
// is full) nor one that is read.
TEST(JoinStopPosixTest, PipeTargetsStay) {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    const auto big = dir.Write("gross.001", Pattern(std::size_t{1} << 20, 2));
    ASSERT_EQ(mkfifo(dir.Path("unread").c_str(), 0644), 0);
    MarkWatch progress;
    const auto soon = std::chrono::steady_clock::now() + 200ms;
    const Outcome unread = StopWhile(
        dir.U16("unread"), {big}, progress, [&] { return std::chrono::steady_clock::now() > soon; },
        [&] { Drain(dir.Path("unread")); });
    EXPECT_TRUE(unread.stopped);
    EXPECT_FALSE(unread.removed);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.At("unread")));

    SilentPipe target(dir.Path("read"));
    SilentPipe source(dir.Path("b.002"));
    ASSERT_GE(target.reader, 0);
    ASSERT_GE(source.writer, 0);
    MarkWatch reading;
    const Outcome read = StopWhile(
        dir.U16("read"), {a, dir.U16("b.002")}, reading, [&] { return reading.marked.load() == 1; },
        [&] { source.Release(); });
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.removed);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.At("read")));
}

}  // namespace
}  // namespace kettwerk::testing

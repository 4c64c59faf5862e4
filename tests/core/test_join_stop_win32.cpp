// A stop that breaks off the read of a named pipe whose server sends nothing (CancelSynchronousIo): the join runs
// on a thread of its own, as in the window, and the test asks from its own thread until the join has ended.

#include <gmock/gmock.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "join_error.h"
#include "join_job.h"
#include "temp_dir.h"

namespace kettwerk::testing {
namespace {

using namespace std::chrono_literals;

class MarkWatch : public JoinProgress {
public:
    void MarkSource(std::size_t index) override { marked.store(static_cast<int>(index)); }
    void ShowProgress(std::u16string_view) override {}
    void RepaintNow() override {}
    std::atomic<int> marked{-1};
};

TEST(JoinStopWin32Test, ReadOfAPipeThatSendsNothingIsBrokenOff) {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    const std::wstring name = L"\\\\.\\pipe\\kettwerk-stop-" + std::to_wstring(GetCurrentProcessId());
    // The server's end, which never writes: the join's read waits.
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::u16string pipe(name.begin(), name.end());

    JoinStop stop;
    MarkWatch progress;
    std::atomic<bool> ended{false};
    bool stopped = false, removed = false;
    std::thread join([&] {
        const JoinStop::OnThisThread registered(stop);
        try {
            JoinJob(dir.U16("ziel"), {a, pipe}, progress, SystemFileLayer(), &stop);
        } catch (const JoinStopped& outcome) {
            stopped = true;
            removed = outcome.TargetRemoved();
        } catch (...) {
        }
        ended.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (progress.marked.load() != 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    while (!ended.load() && std::chrono::steady_clock::now() < deadline) {
        stop.Ask();
        std::this_thread::sleep_for(20ms);
    }
    if (!ended.load()) {
        ADD_FAILURE() << "the stop did not break off the read";
        DisconnectNamedPipe(server);  // the join's read ends, and the join with it
    }
    join.join();
    CloseHandle(server);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(std::filesystem::exists(dir.At("ziel")));
}

}  // namespace
}  // namespace kettwerk::testing

// A stop that breaks off the read of a named pipe whose server sends nothing (CancelSynchronousIo): the join runs
// on a thread of its own, as in the window, and the test asks from its own thread until the join has ended.

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "stop_while.h"
#include "temp_dir.h"

namespace kettwerk::testing {
namespace {

TEST(JoinStopWin32Test, ReadOfAPipeThatSendsNothingIsBrokenOff) {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    const std::wstring name = L"\\\\.\\pipe\\kettwerk-stop-" + std::to_wstring(GetCurrentProcessId());
    // The server's end, which never writes: the join's read waits.
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::u16string pipe(name.begin(), name.end());

    MarkWatch progress;
    const Outcome outcome = StopWhile(
        dir.U16("ziel"), {a, pipe}, progress, [&] { return progress.marked.load() == 1; },
        [&] { DisconnectNamedPipe(server); });  // the read ends, and the join with it
    CloseHandle(server);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(std::filesystem::exists(dir.At("ziel")));
}

}  // namespace
}  // namespace kettwerk::testing

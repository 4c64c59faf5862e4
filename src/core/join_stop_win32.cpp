#include <windows.h>

#include "join_stop.h"

namespace kettwerk {

void JoinStop::RegisterThisThread() {
    HANDLE thread = nullptr;
    // A handle of its own: GetCurrentThread() names whichever thread uses it.
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, THREAD_TERMINATE, FALSE,
                        0)) {
        thread_ = reinterpret_cast<std::uintptr_t>(thread);
    }
}

void JoinStop::UnregisterThread() {
    if (thread_) {
        CloseHandle(reinterpret_cast<HANDLE>(thread_));
        thread_ = 0;
    }
}

// A read of a pipe or device the thread waits in fails with ERROR_OPERATION_ABORTED.
void JoinStop::BreakWaitingCall() {
    CancelSynchronousIo(reinterpret_cast<HANDLE>(thread_));
}

}  // namespace kettwerk

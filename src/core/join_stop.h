#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kettwerk {

// A request, from another thread, that a running join stop: it stops at its next step (before a source, after
// each block of its read loop and each step of the kernel's copy) and a system call it waits in (a read of a pipe
// whose writer sends nothing, the open of a pipe nobody reads) is broken off. The join then closes its files and
// removes a target it created or emptied (JoinStopped).
class JoinStop {
public:
    JoinStop() = default;
    JoinStop(const JoinStop&) = delete;
    JoinStop& operator=(const JoinStop&) = delete;

    // From any thread, as often as wanted: a call may reach the join's thread just before it begins to wait, so
    // whoever asks asks again until the join has ended.
    void Ask();
    bool Asked() const { return asked_.load(std::memory_order_acquire); }

    // For the time of a join, on the join's thread: the thread whose waiting calls Ask() breaks off, and whose
    // file calls then give up instead of trying again.
    class OnThisThread {
    public:
        explicit OnThisThread(JoinStop& stop);
        ~OnThisThread();
        OnThisThread(const OnThisThread&) = delete;
        OnThisThread& operator=(const OnThisThread&) = delete;

    private:
        JoinStop& stop_;
        const JoinStop* outer_;
    };

private:
    // The system's part (join_stop_{posix,win32}.cpp), under mutex_: whose calls to break (thread_), and breaking
    // them.
    void RegisterThisThread();
    void UnregisterThread();
    void BreakWaitingCall();

    std::atomic<bool> asked_{false};
    std::mutex mutex_;
    std::uintptr_t thread_ = 0;  // the registered thread, as the system names it; 0: none
};

// Whether the join running on this thread was asked to stop: a file call interrupted then returns its error
// instead of trying again.
bool StopAskedOnThisThread();

}  // namespace kettwerk

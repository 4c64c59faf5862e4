#include <pthread.h>
#include <signal.h>

#include <cstdint>

#include "join_stop.h"

namespace kettwerk {
namespace {

// A signal of its own, which nothing else in the process sends: its handler does nothing, and since it is
// installed without SA_RESTART, a call the join's thread waits in returns with EINTR.
int BreakSignal() {
    static const int signal = [] {
        const int chosen = SIGRTMIN + 3;
        struct sigaction action{};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(chosen, &action, nullptr);
        return chosen;
    }();
    return signal;
}

}  // namespace

void JoinStop::RegisterThisThread() {
    BreakSignal();  // installed before anybody can send it
    static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));
    thread_ = static_cast<std::uintptr_t>(pthread_self());
}

void JoinStop::UnregisterThread() {
    thread_ = 0;
}

void JoinStop::BreakWaitingCall() {
    pthread_kill(static_cast<pthread_t>(thread_), BreakSignal());
}

}  // namespace kettwerk

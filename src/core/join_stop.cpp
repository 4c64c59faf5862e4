/*
 * Ties a stop request to the thread whose waiting call it has to break off; the mutex guards that
 * thread's registration.
 */
#include "join_stop.h"

namespace kettwerk {
namespace {

thread_local const JoinStop* stopOfThisThread = nullptr;

}  // namespace

void JoinStop::Ask() {
    // Set before the call is broken off, so that the woken thread can already find the stop asked.
    asked_.store(true, std::memory_order_release);
    const std::lock_guard lock(mutex_);
    if (thread_) {
        BreakWaitingCall();
    }
}

JoinStop::OnThisThread::OnThisThread(JoinStop& stop) : stop_(stop), outer_(stopOfThisThread) {
    {
        const std::lock_guard lock(stop_.mutex_);
        stop_.RegisterThisThread();
    }
    stopOfThisThread = &stop_;
}

JoinStop::OnThisThread::~OnThisThread() {
    // Back to the stop of an enclosing registration, or to null.
    stopOfThisThread = outer_;
    const std::lock_guard lock(stop_.mutex_);
    stop_.UnregisterThread();
}

bool StopAskedOnThisThread() {
    return stopOfThisThread && stopOfThisThread->Asked();
}

}  // namespace kettwerk

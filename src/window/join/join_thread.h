#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>

#include "file_layer.h"
#include "join_progress.h"
#include "join_stop.h"
#include "source_list.h"

class QAbstractEventDispatcher;
class QObject;
class QThread;
class QTimer;

class ProgressRelay;

// A join on a thread of its own while the calling (window) thread keeps its events turning, so that the window
// answers the window system, repaints and takes drops. Which of the user's input may act meanwhile is the
// window's business (it holds it); the wait itself handles every event as it comes.
//
// Every progress call of the join reaches `progress` on the calling thread, in the join's order, through
// `context` (the window).
class JoinThread {
public:
    // Starts the join. Throws std::bad_alloc when no thread can be started, as the join itself reports memory
    // that runs out.
    JoinThread(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress, QObject* context);
    // Waits for the join's thread, however the wait was left: the thread never outlives what it works on.
    ~JoinThread();
    JoinThread(const JoinThread&) = delete;
    JoinThread& operator=(const JoinThread&) = delete;

    // Returns when the join has ended and every progress call has been delivered; rethrows, on the calling
    // thread, whatever the join threw. Nothing that ends event loops (a quit) cuts the wait short or makes it
    // busy: it sleeps until an event or the join's end comes.
    void Wait();
    // The join's thread has done its work; its last progress calls may still be on their way.
    bool Ended() const { return ended_.load(std::memory_order_acquire); }
    // Asks the join to stop (JoinStop), and asks again every few milliseconds until it has ended: the first ask
    // may come just before the join begins to wait in a call. Wait() then throws kettwerk::JoinStopped.
    void Stop();

private:
    void Run();

    std::u16string target_;
    kettwerk::SourceList sources_;
    std::shared_ptr<ProgressRelay> relay_;
    kettwerk::FileLayer& files_;
    QAbstractEventDispatcher* dispatcher_;
    std::unique_ptr<QThread> thread_;
    std::exception_ptr failure_;
    std::atomic<bool> ended_{false};
    kettwerk::JoinStop stop_;
    std::unique_ptr<QTimer> askAgain_;
};

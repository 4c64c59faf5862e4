#include "join_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <new>

#include "join_job.h"
#include "progress_relay.h"

namespace {

// A join copies with a buffer from free memory and calls a few functions deep: a small stack is plenty, and asking
// for the usual 8 MiB could fail where the join itself would still have memory enough.
constexpr unsigned kJoinStackBytes = 256 * 1024;

// The join whose thread is running, for the end of the process: a window system that goes away ends the process
// from the window's thread (Qt's X11 plugin calls exit), and the target would be left short while static
// destructors ran beside the thread. The process ends once the join has.
std::atomic<QThread*> runningJoin{nullptr};

void LetTheRunningJoinEnd() {
    if (QThread* thread = runningJoin.load()) {
        thread->wait();
    }
}

}  // namespace

JoinThread::JoinThread(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress,
                       QObject* context)
    : target_(std::move(target)),
      sources_(std::move(sources)),
      relay_(std::make_shared<ProgressRelay>(context, progress)),
      files_(kettwerk::SystemFileLayer()),
      dispatcher_(QAbstractEventDispatcher::instance()),
      thread_(QThread::create([this] { Run(); })) {
    // After the file layer exists: the end of the process undoes in reverse order, so the wait for the join
    // comes before the layer the join works with is destroyed.
    static const bool registered = std::atexit(LetTheRunningJoinEnd) == 0;
    (void)registered;
    thread_->setStackSize(kJoinStackBytes);
    thread_->start();
    // A thread that could not be made is neither running nor finished.
    if (!thread_->isRunning() && !thread_->isFinished()) {
        throw std::bad_alloc();
    }
    runningJoin.store(thread_.get());
}

JoinThread::~JoinThread() {
    thread_->wait();
    runningJoin.store(nullptr);
}

void JoinThread::Stop() {
    stop_.Ask();
    if (!askAgain_) {
        askAgain_ = std::make_unique<QTimer>();
        QObject::connect(askAgain_.get(), &QTimer::timeout, [this] {
            if (!Ended()) {
                stop_.Ask();
            }
        });
        askAgain_->start(20);
    }
}

void JoinThread::Run() {
    try {
        const kettwerk::JoinStop::OnThisThread stoppable(stop_);
        kettwerk::JoinJob(target_, sources_, *relay_, files_, &stop_);
    } catch (...) {
        failure_ = std::current_exception();
    }
    // Nothing here may fail: the wake-up neither allocates nor throws.
    ended_.store(true, std::memory_order_release);
    if (dispatcher_) {
        dispatcher_->wakeUp();
    }
}

void JoinThread::Wait() {
    // Not a QEventLoop: once the application was told to quit (the session manager's "die" at logout), every
    // loop's exec returns at once, and waiting in one would spin and paint nothing until the join ends.
    while (!Ended()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    thread_->wait();
    relay_->Deliver();  // whatever the last wake-up has not handed on yet
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

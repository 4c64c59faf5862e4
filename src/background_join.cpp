#include "background_join.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "join_job.h"
#include "paced.h"

// Collects the join's progress calls on the join's thread and hands them on, in order, on the window's thread.
// The join never waits for the window: it only appends to the list, and wakes the window when the list was empty
// and the last delivery is a paint interval old; a delivery picks up, one interval later, what came meanwhile.
class ProgressRelay final : public kettwerk::JoinProgress, public std::enable_shared_from_this<ProgressRelay> {
public:
    ProgressRelay(QObject* context, kettwerk::JoinProgress& target) : context_(context), target_(target) {}

    void MarkSource(std::size_t index) override { Push({Kind::kMark, index, {}}); }
    void ShowProgress(std::u16string_view text) override { Push({Kind::kShow, 0, std::u16string(text)}); }
    void RepaintNow() override { Push({Kind::kRepaint, 0, {}}); }
    void ShowShare(std::uint64_t done, std::uint64_t total) override { Push({Kind::kShare, done, {}, total}); }

    // On the window's thread: every call made so far, in order.
    void Deliver() {
        std::vector<Call> calls;
        {
            const std::lock_guard lock(mutex_);
            calls.swap(calls_);
        }
        if (calls.empty()) {
            return;
        }
        // What the join calls within the next paint interval comes without waking the window: this picks it up.
        lastDelivery_.store(Now(), std::memory_order_relaxed);
        QTimer::singleShot(kPaintInterval, context_, [self = shared_from_this()] { self->Deliver(); });
        for (const Call& call : calls) {
            switch (call.kind) {
                case Kind::kMark:
                    target_.MarkSource(call.index);
                    break;
                case Kind::kShow:
                    target_.ShowProgress(call.text);
                    break;
                case Kind::kRepaint:
                    target_.RepaintNow();
                    break;
                case Kind::kShare:
                    target_.ShowShare(call.index, call.total);
                    break;
            }
        }
    }

private:
    enum class Kind { kMark, kShow, kRepaint, kShare };
    struct Call {
        Kind kind;
        std::uint64_t index;  // the source's, or the bytes done
        std::u16string text;
        std::uint64_t total = 0;
    };

    // On the join's thread. Whatever this throws (memory that runs out) ends the join like any of its failures.
    void Push(Call call) {
        bool wake;
        {
            const std::lock_guard lock(mutex_);
            // The window is woken at most once a paint interval; within one, the delivery that follows the last
            // one comes by itself.
            wake = calls_.empty() && Now() - lastDelivery_.load(std::memory_order_relaxed) >= kPaintIntervalNs;
            calls_.push_back(std::move(call));
        }
        // One wake-up for any number of calls that pile up before the window gets to them. The relay outlives
        // the join; a delivery that comes after the last one finds nothing to do.
        if (wake) {
            QMetaObject::invokeMethod(
                context_, [self = shared_from_this()] { self->Deliver(); }, Qt::QueuedConnection);
        }
    }

    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static constexpr std::int64_t kPaintIntervalNs = std::chrono::nanoseconds(kPaintInterval).count();

    QObject* context_;
    kettwerk::JoinProgress& target_;
    std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<std::int64_t> lastDelivery_{0};
};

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

BackgroundJoin::BackgroundJoin(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress,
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

BackgroundJoin::~BackgroundJoin() {
    thread_->wait();
    runningJoin.store(nullptr);
}

void BackgroundJoin::Run() {
    try {
        kettwerk::JoinJob(target_, sources_, *relay_, files_);
    } catch (...) {
        failure_ = std::current_exception();
    }
    // Nothing here may fail: the wake-up neither allocates nor throws.
    ended_.store(true, std::memory_order_release);
    if (dispatcher_) {
        dispatcher_->wakeUp();
    }
}

void BackgroundJoin::Wait() {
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

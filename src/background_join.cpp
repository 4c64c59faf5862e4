#include "background_join.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "join_job.h"

namespace {

// Collects the join's progress calls on the join's thread and hands them on, in order, on the window's thread.
// The join never waits for the window: it only appends to the list, and wakes the window when the list was empty.
class ProgressRelay final : public kettwerk::JoinProgress, public std::enable_shared_from_this<ProgressRelay> {
public:
    ProgressRelay(QObject* context, kettwerk::JoinProgress& target) : context_(context), target_(target) {}

    void MarkSource(std::size_t index) override { Push({Kind::kMark, index, {}}); }
    void ShowProgress(std::u16string_view text) override { Push({Kind::kShow, 0, std::u16string(text)}); }
    void RepaintNow() override { Push({Kind::kRepaint, 0, {}}); }

    // On the window's thread: every call made so far, in order.
    void Deliver() {
        std::vector<Call> calls;
        {
            const std::lock_guard lock(mutex_);
            calls.swap(calls_);
        }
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
            }
        }
    }

    // On the join's thread when the join has ended: the window's loop may stop waiting.
    void Finish(QEventLoop* loop) {
        finished_.store(true);
        QMetaObject::invokeMethod(
            loop, [loop] { loop->quit(); }, Qt::QueuedConnection);
    }
    bool Finished() const { return finished_.load(); }

private:
    enum class Kind { kMark, kShow, kRepaint };
    struct Call {
        Kind kind;
        std::size_t index;
        std::u16string text;
    };

    void Push(Call call) {
        bool wake;
        {
            const std::lock_guard lock(mutex_);
            wake = calls_.empty();
            calls_.push_back(std::move(call));
        }
        // One wake-up for any number of calls that pile up before the window gets to them. The relay outlives
        // the join; a delivery that comes after the last one finds nothing to do.
        if (wake) {
            QMetaObject::invokeMethod(
                context_, [self = shared_from_this()] { self->Deliver(); }, Qt::QueuedConnection);
        }
    }

    QObject* context_;
    kettwerk::JoinProgress& target_;
    std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<bool> finished_{false};
};

}  // namespace

void RunJoinInBackground(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress,
                         QObject* context) {
    auto relay = std::make_shared<ProgressRelay>(context, progress);
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread join([&, relay] {
        try {
            kettwerk::JoinJob(target, sources, *relay);
        } catch (...) {
            failure = std::current_exception();
        }
        relay->Finish(&loop);
    });
    // The loop ends with the join's last delivery; another loop's exit must not cut the wait short.
    while (!relay->Finished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    join.join();
    relay->Deliver();  // whatever the last wake-up has not handed on yet
    if (failure) {
        std::rethrow_exception(failure);
    }
}

#include "progress_relay.h"

#include <QMetaObject>
#include <QTimer>
#include <chrono>

void ProgressRelay::Deliver() {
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
            case Kind::kChecking:
                target_.CheckingTarget();
                break;
        }
    }
}

void ProgressRelay::Push(Call call) {
    bool wake;
    {
        const std::lock_guard lock(mutex_);
        // The window is woken at most once a paint interval; within one, the delivery that follows the last
        // one comes by itself.
        wake = calls_.empty() && Now() - lastDelivery_.load(std::memory_order_relaxed) >= kPaintIntervalNs;
        // A share told inside a big source replaces the one before it that the window has not yet seen: only the
        // latest is worth showing.
        if (call.kind == Kind::kShare && !calls_.empty() && calls_.back().kind == Kind::kShare) {
            calls_.back() = std::move(call);
        } else {
            calls_.push_back(std::move(call));
        }
    }
    // One wake-up for any number of calls that pile up before the window gets to them. The relay outlives
    // the join; a delivery that comes after the last one finds nothing to do.
    if (wake) {
        QMetaObject::invokeMethod(context_, [self = shared_from_this()] { self->Deliver(); }, Qt::QueuedConnection);
    }
}

std::int64_t ProgressRelay::Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

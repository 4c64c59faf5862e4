#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "join_progress.h"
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
    void CheckingTarget() override { Push({Kind::kChecking, 0, {}}); }

    // On the window's thread: every call made so far, in order.
    void Deliver();

private:
    enum class Kind { kMark, kShow, kRepaint, kShare, kChecking };
    struct Call {
        Kind kind;
        std::uint64_t index;  // the source's, or the bytes done
        std::u16string text;
        std::uint64_t total = 0;
    };

    // On the join's thread. Whatever this throws (memory that runs out) ends the join like any of its failures.
    void Push(Call call);

    static std::int64_t Now();
    static constexpr std::int64_t kPaintIntervalNs = std::chrono::nanoseconds(kPaintInterval).count();

    QObject* context_;
    kettwerk::JoinProgress& target_;
    std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<std::int64_t> lastDelivery_{0};
};

#include "paced.h"

#include <QTimer>

Paced::Paced(std::chrono::milliseconds interval, std::function<void()> action, QObject* parent)
    : QObject(parent), interval_(interval), action_(std::move(action)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Paced::Flush);
}

void Paced::Request() {
    pending_ = true;
    if (timer_->isActive()) {
        return;
    }
    const auto since = std::chrono::steady_clock::now() - lastRun_;
    if (since >= interval_) {
        RunNow();
    } else {
        // A millisecond more: a timer may fire a little early, and the action must not find the interval unspent.
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(interval_ - since) +
                      std::chrono::milliseconds(1));
    }
}

void Paced::Flush() {
    if (pending_) {
        RunNow();
    }
}

void Paced::RunNow() {
    timer_->stop();
    pending_ = false;
    lastRun_ = std::chrono::steady_clock::now();
    action_();
}

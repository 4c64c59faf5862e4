#include "spoken_progress.h"

#include <QAccessible>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

namespace {

// A second is about what a listener needs to hear a short caption before the next one begins.
constexpr auto kPace = std::chrono::seconds(1);

}  // namespace

SpokenProgress::SpokenProgress(QWidget* window, QListWidget* list)
    : QObject(window), window_(window), list_(list), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SpokenProgress::Tell);
}

void SpokenProgress::Changed() {
    pending_ = true;
    if (timer_->isActive()) {
        return;
    }
    const auto since = std::chrono::steady_clock::now() - lastTold_;
    if (since >= kPace) {
        Tell();
    } else {
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(kPace - since));
    }
}

void SpokenProgress::JoinEnded() {
    timer_->stop();
    pending_ = true;
    Tell();
}

void SpokenProgress::Tell() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    lastTold_ = std::chrono::steady_clock::now();
    QAccessibleEvent name(window_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    if (const int row = list_->currentRow(); row >= 0) {
        QAccessibleEvent selection(list_, QAccessible::Selection);
        selection.setChild(row);
        QAccessible::updateAccessibility(&selection);
        if (list_->hasFocus()) {
            QAccessibleEvent focus(list_, QAccessible::Focus);
            focus.setChild(row);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

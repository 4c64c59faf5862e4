#include "taskbar_progress.h"

#include <QWidget>

#include "paced.h"

TaskbarProgress::TaskbarProgress(QWidget* window)
    : QObject(window), window_(window), pace_(new Paced(kPaintInterval, [this] { Show(); }, this)) {}

// The join tells its first share at once, before its first source, which replaces a failure shown before; shown
// now, nothing would take the pace's first turn from it.
void TaskbarProgress::JoinStarted() {
    state_ = {};
}

void TaskbarProgress::Share(std::uint64_t done, std::uint64_t total) {
    state_ =
        total ? TaskbarState{TaskbarState::Kind::kShare, done, total} : TaskbarState{TaskbarState::Kind::kUnknownShare};
    pace_->Request();
}

void TaskbarProgress::JoinEnded(bool failed) {
    pace_->Flush();  // the last share is shown, if only for a moment
    state_ = failed ? TaskbarState{TaskbarState::Kind::kFailed, state_.done, state_.total} : TaskbarState{};
    pace_->RunNow();
}

void TaskbarProgress::Show() {
    if (state_ != shown_) {
        shown_ = state_;
        ShowOnTaskbar(window_, shown_);
    }
}

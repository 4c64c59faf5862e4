#include "window_join.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>

#include "ask_to_end.h"
#include "file_layer.h"
#include "held_input.h"
#include "join_thread.h"
#include "session_end_block.h"

void WindowJoin::Run(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress) {
    const HeldInput::Busy busy(held_);
    const SessionEndBlock sessionWaits(window_, [] { EndNow(); });
    JoinThread join(std::move(target), std::move(sources), progress, window_);
    running_ = &join;
    closeRequests_ = 0;
    systemRequests_ = 0;
    checking_ = false;
    struct Forget {
        JoinThread*& join;
        ~Forget() { join = nullptr; }
    } forget{running_};
    join.Wait();
}

bool WindowJoin::Running() const {
    return running_ && !running_->Ended();
}

bool WindowJoin::TakeCloseRequest() {
    if (!Running() || closeRequests_++ == 0) {
        return false;
    }
    // From the event loop, not inside this close: a close that came while the question waited inside it would
    // find the window still closing and be taken as accepted, hiding the window.
    QMetaObject::invokeMethod(window_, [this] { AskToEndNow(); }, Qt::QueuedConnection);
    return true;
}

void WindowJoin::AskToEndNow() {
    if (AskToEndDuringJoin(window_, [this] { return !Running(); })) {
        EndNow();
    }
}

bool WindowJoin::TakeStopRequest() {
    if (!Running()) {
        return false;
    }
    if (checking_) {
        running_->Stop();
        return true;
    }
    // From the event loop, as the question after a second close.
    QMetaObject::invokeMethod(window_, [this] { AskToStopNow(); }, Qt::QueuedConnection);
    return true;
}

void WindowJoin::AskToStopNow() {
    JoinThread* const asked = running_;
    // A "Ja" that comes after the join ended stops nothing: the question went by itself then, or the join it was
    // about is gone.
    if (AskToStopJoin(window_, [this] { return !Running(); }) && running_ == asked && Running()) {
        running_->Stop();
    }
}

void WindowJoin::SystemAskedToEnd() {
    if (Running() && systemRequests_++ > 0) {
        EndNow();
    }
}

void WindowJoin::EndNow() {
    // The target stays as far as the join got, holding no block beyond its bytes. The join begins no further
    // step; the one it is in may hang on a device that does not answer, and the window paints meanwhile.
    while (!kettwerk::SettleTargetsForExit(std::chrono::milliseconds(50))) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // At once: the join's thread is still in its step, nothing may run down beside it.
    std::_Exit(kExitCutShort);
}

#include "held_input.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

HeldInput::HeldInput(QWidget* window) : QObject(window), window_(window) {}

HeldInput::Busy::Busy(HeldInput& held) : held_(held) {
    if (held_.busy_++ == 0) {
        held_.presses_.Clear();
        held_.repeats_.Clear();
        held_.inputMethodOpen_ = true;
        held_.deadKeys_.Reset();  // a sequence handed on last, left open, ends with the time it was handed on in
        QCoreApplication::instance()->installEventFilter(&held_);
    }
}

HeldInput::Busy::~Busy() {
    if (--held_.busy_ == 0) {
        QCoreApplication::instance()->removeEventFilter(&held_);
        held_.TellInputMethod();
    }
}

// The input method asks whether the focus takes its text when the focus moves; this makes it ask now.
void HeldInput::TellInputMethod() const {
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

// A sequence the user began before the busy time (´ typed, then the join started) lives in the input method: the
// first key of the busy time goes to it as it would have, so that it finishes or breaks off that sequence (its
// text is held like any input-method text). From then on the input method is kept out.
void HeldInput::CloseInputMethod() {
    if (inputMethodOpen_) {
        inputMethodOpen_ = false;
        TellInputMethod();
    }
}

void HeldInput::Hold(std::function<void()> replay) {
    queue_.push_back(std::move(replay));
}

void HeldInput::HoldPress(std::function<void()> press) {
    Hold(std::move(press));
    // From the event loop: the assistive technology waits for its call to return, and the press may open a dialog
    // or run a join.
    QMetaObject::invokeMethod(this, &HeldInput::RunHeld, Qt::QueuedConnection);
}

void HeldInput::RunHeld() {
    if (busy_ > 0 || running_) {
        return;
    }
    running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    deadKeys_.Reset();
    while (!queue_.empty()) {
        // What was handed on made the window busy again (it looks up a part run beside it): the rest waits for that.
        if (busy_ > 0) {
            break;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            RunHeldOnceClosed(modal);
            break;
        }
        if (!window_->isVisible()) {
            queue_.clear();  // the window was closed: what came after the close had nowhere to go
            closeHeld_ = false;
            break;
        }
        const std::function<void()> next = std::move(queue_.front());
        queue_.pop_front();
        next();
    }
}

void HeldInput::RunHeldOnceClosed(QWidget* modal) {
    if (blockingModal_ != modal) {
        if (blockingModal_) {
            blockingModal_->removeEventFilter(this);
        }
        blockingModal_ = modal;
        modal->installEventFilter(this);
    }
}

// The window's own widgets and shortcuts; not another window it owns (a dialog, a box).
bool HeldInput::InWindow(QObject* object) const {
    for (QObject* o = object; o; o = o->parent()) {
        if (o == window_) {
            return true;
        }
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            return false;
        }
    }
    return false;
}

void HeldInput::HandOnKey(QObject* receiver, QKeyEvent* key) {
    // The widget the window gives keys to now, as it would give a key that came now.
    QObject* focus = receiver->isWindowType() ? static_cast<QWindow*>(receiver)->focusObject() : receiver;
    if (key->type() == QEvent::KeyPress && focus) {
        QInputMethodQueryEvent takesText(Qt::ImEnabled);
        QCoreApplication::sendEvent(focus, &takesText);
        if (takesText.value(Qt::ImEnabled).toBool() && deadKeys_.Take(*key, focus)) {
            return;
        }
    }
    QCoreApplication::sendEvent(receiver, key);
}

void HeldInput::HoldEvent(QObject* receiver, const QEvent* event) {
    Hold([this, receiver = QPointer<QObject>(receiver), copy = std::shared_ptr<QEvent>(event->clone()),
          press = presses_.Of(event)] {
        if (!receiver) {
            return;
        }
        if (auto* key = dynamic_cast<QKeyEvent*>(copy.get())) {
            HandOnKey(receiver, key);
            return;
        }
        auto* mouse = dynamic_cast<QMouseEvent*>(copy.get());
        if (mouse && press) {
            if (mouse->type() == QEvent::MouseButtonPress) {
                press->handedOn = press->releaseHeld || (QGuiApplication::mouseButtons() & mouse->button());
            }
            if (!press->handedOn) {
                return;
            }
        }
        struct PastPress {
            bool& flag;
            bool was;
            ~PastPress() { flag = was; }
        } past{handingOnPastPress_, std::exchange(handingOnPastPress_, mouse && press && press->releaseHeld)};
        // A mouse event's place on the screen is where the window was when it came; the window may have moved
        // since. What counts is the place in the window.
        if (mouse && receiver->isWindowType()) {
            const QPointF at = mouse->position();
            QMouseEvent moved(mouse->type(), at, at, static_cast<QWindow*>(receiver.data())->mapToGlobal(at),
                              mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
            moved.setTimestamp(mouse->timestamp());
            QCoreApplication::sendEvent(receiver, &moved);
            return;
        }
        QCoreApplication::sendEvent(receiver, copy.get());
    });
}

// Escape alone asks to stop the join at once: waiting with the rest, it would come when there is nothing left to
// stop. Its repeats and its release go with it.
bool HeldInput::TakeStopKey(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier) {
        return false;
    }
    if (key.type() == QEvent::KeyRelease || key.isAutoRepeat()) {
        return std::exchange(stopKeyTaken_, stopKeyTaken_ && key.isAutoRepeat());
    }
    stopKeyTaken_ = takesStop_ && takesStop_();
    return stopKeyTaken_;
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == blockingModal_ && event->type() == QEvent::Hide) {
        blockingModal_->removeEventFilter(this);
        blockingModal_ = nullptr;
        QMetaObject::invokeMethod(this, &HeldInput::RunHeld, Qt::QueuedConnection);
        return false;
    }
    return busy_ > 0 && HoldInputEvent(watched, event);
}

bool HeldInput::HoldInputEvent(QObject* watched, QEvent* event) {
    // Keys and pointer input are taken where the window system delivers them, at the window, before they are
    // matched to a widget: handed on later, they reach the widget that is under the pointer or has the focus then,
    // as input that came then would.
    const bool atWindow = watched == window_->windowHandle();
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!atWindow) {
                return false;
            }
            if (TakeStopKey(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
            if (event->type() == QEvent::KeyPress) {
                CloseInputMethod();
            }
            // A key held down repeats while the window is busy: the user pressed it once, and saw nothing go.
            if (repeats_.IsRepeat(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
            if (!atWindow) {
                return false;
            }
            break;
        case QEvent::MouseMove:
            // A move with a button down belongs to the press before it; a hover changes nothing.
            if (!atWindow || static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
                return false;
            }
            break;
        case QEvent::Shortcut:  // matched when the key came, while the window was active
            if (!InWindow(watched)) {
                return false;
            }
            break;
        case QEvent::InputMethod:
            if (!InWindow(watched)) {
                return false;
            }
            CloseInputMethod();
            break;
        case QEvent::InputMethodQuery: {
            // The input method would compose dead keys against the focus they came to; kept out, it lets them
            // through as they were pressed, and they are composed when they are handed on.
            auto* query = static_cast<QInputMethodQueryEvent*>(event);
            if (inputMethodOpen_ || answeringQuery_ || !(query->queries() & Qt::ImEnabled) || !InWindow(watched)) {
                return false;
            }
            answeringQuery_ = true;
            QCoreApplication::sendEvent(watched, query);
            answeringQuery_ = false;
            query->setValue(Qt::ImEnabled, false);
            return true;
        }
        case QEvent::Close:
            // Whoever asks (the window manager, a quit at logout), the window stays until its turn comes.
            if (watched != window_) {
                return false;
            }
            event->ignore();
            if ((takesClose_ && takesClose_()) || closeHeld_) {
                return true;
            }
            closeHeld_ = true;
            Hold([this, window = QPointer<QWidget>(window_)] {
                closeHeld_ = false;
                if (window) {
                    window->close();
                }
            });
            return true;
        default:
            return false;
    }
    HoldEvent(watched, event);
    return true;
}

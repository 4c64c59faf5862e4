#include "held_input.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>

HeldInput::HeldInput(QWidget* window) : QObject(window), window_(window) {}

HeldInput::Busy::Busy(HeldInput& held) : held_(held) {
    if (held_.busy_++ == 0) {
        held_.closeRequests_ = 0;
        QCoreApplication::instance()->installEventFilter(&held_);
    }
}

HeldInput::Busy::~Busy() {
    if (--held_.busy_ == 0) {
        QCoreApplication::instance()->removeEventFilter(&held_);
    }
}

void HeldInput::Hold(std::function<void()> replay) {
    queue_.push_back(std::move(replay));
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
    while (!queue_.empty()) {
        if (!window_->isVisible()) {
            queue_.clear();  // the window was closed: what came after the close had nowhere to go
            break;
        }
        const std::function<void()> next = std::move(queue_.front());
        queue_.pop_front();
        next();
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

void HeldInput::HoldEvent(QObject* receiver, const QEvent* event) {
    Hold([receiver = QPointer<QObject>(receiver), copy = std::shared_ptr<QEvent>(event->clone())] {
        if (!receiver) {
            return;
        }
        // A mouse event's place on the screen is where the window was when it came; the window may have moved
        // since. What counts is the place in the window.
        if (auto* mouse = dynamic_cast<QMouseEvent*>(copy.get()); mouse && receiver->isWindowType()) {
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

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ == 0) {
        return false;
    }
    // Keys and pointer input are taken where the window system delivers them, at the window, before they are
    // matched to a widget: handed on later, they reach the widget that is under the pointer or has the focus then,
    // as input that came then would.
    const bool atWindow = watched == window_->windowHandle();
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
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
        case QEvent::InputMethod:
            if (!InWindow(watched)) {
                return false;
            }
            break;
        case QEvent::Close:
            // Whoever asks (the window manager, a quit at logout), the window stays until its turn comes.
            if (watched != window_) {
                return false;
            }
            event->ignore();
            if (++closeRequests_ == 1) {
                Hold([window = QPointer<QWidget>(window_)] {
                    if (window) {
                        window->close();
                    }
                });
            } else if (askOnRepeatedClose_) {
                askOnRepeatedClose_();
            }
            return true;
        default:
            return false;
    }
    HoldEvent(watched, event);
    return true;
}

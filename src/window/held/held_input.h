#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

#include "dead_keys.h"
#include "held_presses.h"
#include "key_repeats.h"

class QKeyEvent;
class QWidget;

// The user's input to one window while that window is busy with a join. Every key, shortcut, mouse button,
// touch, input-method text, close request and drop meant for the window waits here, with the object it was meant
// for, in the order it came; once the window is free again each is handed on exactly as if it had just arrived,
// one after the other, each only once the one before has been handled completely (a dialog it opened answered, a
// join it started ended). What changes nothing (hover, the wheel, moving the window) acts at once.
//
// Nothing is handed on while a modal window (an error box, a dialog) blocks the window: the window system would
// throw it away. It waits until the last such window has gone.
//
// The window system's own queue cannot take a drop, and what it holds is matched against shortcuts and the
// active window only when it is handled: a queue of the program's own keeps everything in one order and with
// the window it was meant for, whichever window is active when it runs.
class HeldInput : public QObject {
    Q_OBJECT

public:
    explicit HeldInput(QWidget* window);

    // While one lives the window is busy, and its input is held.
    class Busy {
    public:
        explicit Busy(HeldInput& held);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        HeldInput& held_;
    };

    bool Holding() const { return busy_ > 0; }
    // Whether something given earlier has yet to be handled: the window is busy, or held input still waits (for
    // a dialog or box to close) or is being handed on. What comes from outside then takes its place behind it.
    bool Waiting() const { return busy_ > 0 || running_ || !queue_.empty(); }
    // Whether a request to close the window waits in the queue: once it is handed on, the window closes.
    bool CloseHeld() const { return closeHeld_; }
    // Whether the mouse input being handed on now belongs to a press whose button was released during the busy
    // time: a drag it begins must not wait for a release that came long ago.
    bool HandingOnPastPress() const { return handingOnPastPress_; }
    // Holds an action of the program's own in the same order: a drop's names.
    void Hold(std::function<void()> replay);
    // A press of assistive technology, which comes past the window system: it takes its place behind whatever
    // waits and is handed on as soon as nothing is before it, never while the assistive technology still waits
    // for its call to return.
    void HoldPress(std::function<void()> press);
    // Hands on everything held, in order. Does nothing while the window is busy, while a modal window blocks it,
    // or while an item handed on further up the stack is still being handled (what comes meanwhile waits behind
    // what waited already).
    void RunHeld();

    // A request to close the window while it is busy goes to `takes` first; one it does not take waits in the
    // queue (one at most: once it is handed on, the window closes).
    void OnCloseRequest(std::function<bool()> takes) { takesClose_ = std::move(takes); }
    // Escape pressed while the window is busy goes to `takes` (a request to stop the join); one it takes is not
    // held, nor is its release.
    void OnStopRequest(std::function<bool()> takes) { takesStop_ = std::move(takes); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InWindow(QObject* object) const;
    bool HoldInputEvent(QObject* watched, QEvent* event);
    bool TakeStopKey(const QKeyEvent& key);
    void HoldEvent(QObject* receiver, const QEvent* event);
    void HandOnKey(QObject* receiver, QKeyEvent* key);
    void TellInputMethod() const;
    void CloseInputMethod();
    void RunHeldOnceClosed(QWidget* modal);

    QWidget* window_;
    int busy_ = 0;
    bool running_ = false;
    bool closeHeld_ = false;
    bool answeringQuery_ = false;
    bool inputMethodOpen_ = false;  // until the first key of the busy time
    bool handingOnPastPress_ = false;
    std::deque<std::function<void()>> queue_;
    HeldPresses presses_;
    KeyRepeats repeats_;
    QPointer<QWidget> blockingModal_;  // the modal window whose end RunHeld waits for
    std::function<bool()> takesClose_;
    std::function<bool()> takesStop_;
    bool stopKeyTaken_ = false;  // the Escape whose release is not held either
    DeadKeys deadKeys_;
};

#pragma once

#include <map>
#include <memory>

class QEvent;

// Pairs the mouse events held while the window is busy with the press they belong to: a press and its release are
// handed on together or not at all, since a press whose release went to a window the system blocked meanwhile would
// leave a button held down.
class HeldPresses {
public:
    struct Press {
        bool releaseHeld = false;  // its release came during the busy time too
        bool handedOn = true;      // what belongs to it goes on
    };

    // The press a held mouse event belongs to: a press is one of its own, a release that of its press (none when
    // the button was pressed before the busy time), a double click its own press, a move with buttons down the
    // press of one of them. Null for other events.
    std::shared_ptr<Press> Of(const QEvent* event);
    // Forgets every press: a new busy time begins.
    void Clear() { open_.clear(); }

private:
    std::map<int, std::shared_ptr<Press>> open_;  // by button, the presses whose release is not held yet
};

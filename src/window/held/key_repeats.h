#pragma once

#include <QtGlobal>
#include <map>
#include <optional>

class QKeyEvent;

// Tells the system's repeats of a key held down from presses of their own, for keys held while the window is busy:
// a key held down is one press.
class KeyRepeats {
public:
    // Whether a key event is a repeat: marked so by Qt, a press of a key that is down (no release came between), or
    // a press at the very moment of the key's release after it was held for a while. The X server sends a repeat
    // as a release and a press of one time, which Qt does not always pair under load; a quick press and release
    // (typing, a tool that types for the user) is never that. Releases are counted too, and are no repeats.
    bool IsRepeat(const QKeyEvent& key);
    // Forgets every key: a new busy time begins.
    void Clear() { keys_.clear(); }

private:
    struct KeyState {
        bool down = false;
        quint64 pressedAt = 0;              // when the user pressed it, repeats aside
        std::optional<quint64> releasedAt;  // the time of its last release
    };
    std::map<int, KeyState> keys_;  // by scan code
};

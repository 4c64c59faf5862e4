#include "key_repeats.h"

#include <QKeyEvent>

namespace {

// Below the shortest delay before a held key repeats that desktops offer (X's default is 660 ms, GNOME's and
// KDE's settings go down to 100 ms), above the few milliseconds a typed key is down.
constexpr quint64 kShortestRepeatDelayMs = 80;

}  // namespace

bool KeyRepeats::IsRepeat(const QKeyEvent& key) {
    // The physical key where the system names it: keys Qt has no code for share code 0.
    KeyState& state = keys_[key.nativeScanCode() != 0 ? static_cast<int>(key.nativeScanCode()) : key.key()];
    if (key.isAutoRepeat()) {
        return true;
    }
    if (key.type() == QEvent::KeyRelease) {
        state.down = false;
        state.releasedAt = key.timestamp();
        return false;
    }
    const bool heldUntilRepeat = state.releasedAt && *state.releasedAt == key.timestamp() &&
                                 key.timestamp() - state.pressedAt >= kShortestRepeatDelayMs;
    const bool repeat = state.down || heldUntilRepeat;
    if (!repeat) {
        state.pressedAt = key.timestamp();
    }
    state.down = true;
    return repeat;
}

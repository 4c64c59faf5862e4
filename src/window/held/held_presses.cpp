#include "held_presses.h"

#include <QMouseEvent>

std::shared_ptr<HeldPresses::Press> HeldPresses::Of(const QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) {
        return nullptr;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto press = std::make_shared<Press>();
        open_[static_cast<int>(mouse->button())] = press;
        return press;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto open = open_.find(static_cast<int>(mouse->button()));
        if (open == open_.end()) {
            return nullptr;  // pressed before the window became busy
        }
        std::shared_ptr<Press> press = open->second;
        press->releaseHeld = true;
        open_.erase(open);
        return press;
    }
    for (const auto& [button, press] : open_) {
        if ((event->type() == QEvent::MouseButtonDblClick ? mouse->button() : mouse->buttons()) & button) {
            return press;
        }
    }
    return nullptr;
}

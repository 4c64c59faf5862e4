#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstdlib>
#include <string>

#include "dead_keys.h"

namespace {

const char* UserLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // Read on the window's thread; nothing in the program changes the environment.
        if (const char* value = std::getenv(variable); value && *value) {  // NOLINT(concurrency-mt-unsafe)
            return value;
        }
    }
    return "C";
}

}  // namespace

// The same rules as Qt's compose input method: libxkbcommon's table for the user's locale, fed with the keys'
// keysyms.
struct DeadKeys::Compose {
    Compose() {
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (context) {
            table = xkb_compose_table_new_from_locale(context, UserLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        }
        if (table) {
            state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
        }
    }
    ~Compose() {
        xkb_compose_state_unref(state);
        xkb_compose_table_unref(table);
        xkb_context_unref(context);
    }
    Compose(const Compose&) = delete;
    Compose& operator=(const Compose&) = delete;

    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;
};

DeadKeys::DeadKeys() = default;
DeadKeys::~DeadKeys() = default;

bool DeadKeys::Take(const QKeyEvent& key, QObject* focus) {
    // A key the window system did not describe (one the program made) has no keysym to compose with.
    if (key.type() != QEvent::KeyPress || key.nativeVirtualKey() == 0) {
        return false;
    }
    // Read when a held key first needs it: the table takes milliseconds to read, too long for every start.
    if (!compose_) {
        compose_ = std::make_unique<Compose>();
    }
    if (!compose_->state) {
        return false;
    }
    if (xkb_compose_state_feed(compose_->state, key.nativeVirtualKey()) == XKB_COMPOSE_FEED_IGNORED) {
        return false;  // a modifier
    }
    switch (xkb_compose_state_get_status(compose_->state)) {
        case XKB_COMPOSE_COMPOSING:
            return true;
        case XKB_COMPOSE_COMPOSED: {
            // The size without its terminating zero, which the copy writes too.
            std::string text(static_cast<std::size_t>(xkb_compose_state_get_utf8(compose_->state, nullptr, 0)) + 1,
                             '\0');
            text.resize(
                static_cast<std::size_t>(xkb_compose_state_get_utf8(compose_->state, text.data(), text.size())));
            xkb_compose_state_reset(compose_->state);
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromStdString(text));
            QCoreApplication::sendEvent(focus, &commit);
            return true;
        }
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(compose_->state);
            return false;
        case XKB_COMPOSE_NOTHING:
            break;
    }
    return false;
}

void DeadKeys::Reset() {
    if (compose_ && compose_->state) {
        xkb_compose_state_reset(compose_->state);
    }
}

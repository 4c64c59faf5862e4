/*
 * Feeds key presses to an xkbcommon compose state and sends the finished text to the focus object
 * as an input method commit. The constructor builds context, table and state in turn, each only if
 * the one before it exists; without a state, Take() declines every key and Reset() does nothing.
 * The state carries an unfinished sequence from one Take() to the next.
 */
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstdlib>
#include <string>

#include "dead_keys.h"

// The same rules as Qt's compose input method: libxkbcommon's table for the locale, fed with the keys' keysyms.
struct DeadKeys::Compose {
    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;
};

namespace {

// The first variable that is set and not empty wins, so an empty LC_ALL falls through to LC_CTYPE.
const char* UserLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            return value;
        }
    }
    return "C";
}

}  // namespace

DeadKeys::DeadKeys(const char* locale) : compose_(std::make_unique<Compose>()) {
    compose_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (compose_->context) {
        compose_->table = xkb_compose_table_new_from_locale(compose_->context, locale ? locale : UserLocale(),
                                                            XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    if (compose_->table) {
        compose_->state = xkb_compose_state_new(compose_->table, XKB_COMPOSE_STATE_NO_FLAGS);
    }
}

DeadKeys::~DeadKeys() {
    // Each unref accepts null, so a constructor that stopped halfway needs no checks here.
    xkb_compose_state_unref(compose_->state);
    xkb_compose_table_unref(compose_->table);
    xkb_context_unref(compose_->context);
}

bool DeadKeys::Take(const QKeyEvent& key, QObject* focus) {
    // A key the window system did not describe (one the program made) has no keysym to compose with.
    if (!compose_->state || key.type() != QEvent::KeyPress || key.nativeVirtualKey() == 0) {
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
            // For "é" the first call gives 2, the buffer holds 3 bytes, and this call's result
            // cuts it back to 2.
            text.resize(
                static_cast<std::size_t>(xkb_compose_state_get_utf8(compose_->state, text.data(), text.size())));
            xkb_compose_state_reset(compose_->state);
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromStdString(text));
            QCoreApplication::sendEvent(focus, &commit);
            return true;
        }
        case XKB_COMPOSE_CANCELLED:
            // The cancelling key is not taken: false leaves it to the caller, while the sequence's
            // earlier keys yield no text.
            xkb_compose_state_reset(compose_->state);
            return false;
        case XKB_COMPOSE_NOTHING:
            break;
    }
    return false;
}

void DeadKeys::Reset() {
    if (compose_->state) {
        xkb_compose_state_reset(compose_->state);
    }
}

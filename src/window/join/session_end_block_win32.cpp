/*
 * For as long as the object lives, a native event filter answers the session-end messages: it
 * refuses the query and, if the session ends anyway, calls endNow. The constructor sets up the
 * filter and the reason shown, and the destructor takes both back.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "session_end_block.h"

struct SessionEndBlock::Filter : QAbstractNativeEventFilter {
    HWND window = nullptr;
    std::function<void()> endNow;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        const MSG* msg = static_cast<const MSG*>(message);
        // Other event types pass by before the message's fields are read.
        if (type != "windows_generic_MSG") {
            return false;
        }
        if (msg->message == WM_QUERYENDSESSION) {
            *result = FALSE;  // not yet: the reason registered below says why
            return true;
        }
        // wParam is zero when the session does not end after all; the join then simply goes on.
        if (msg->message == WM_ENDSESSION && msg->wParam) {
            endNow();  // the session ends all the same; the process is taken away once this returns
        }
        return false;
    }
};

SessionEndBlock::SessionEndBlock(QWidget* window, std::function<void()> endNow) : filter_(std::make_unique<Filter>()) {
    filter_->window = reinterpret_cast<HWND>(window->winId());
    filter_->endNow = std::move(endNow);
    ::ShutdownBlockReasonCreate(filter_->window, L"Kettwerk verkettiert noch Dateien.");
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

SessionEndBlock::~SessionEndBlock() {
    QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
    ::ShutdownBlockReasonDestroy(filter_->window);
}

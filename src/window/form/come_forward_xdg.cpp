#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "come_forward.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Sends a startup notification message as launchers read it: client messages of 20 bytes to the root window,
// the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, the text ended by a NUL byte.
void SendStartupMessage(xcb_connection_t* connection, const QByteArray& message) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) {
        return;
    }
    const qsizetype length = message.size() + 1;  // with the NUL byte
    for (qsizetype sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + sent,
                    static_cast<std::size_t>(std::min<qsizetype>(20, length - sent)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

}  // namespace

void ComeForward(QWidget& window, const QByteArray& activationToken, const QByteArray& startupId) {
    // Qt's Wayland plugin activates a window with the token it finds here, and takes it out again. A launcher
    // that knows only startup ids hands Wayland's token as one.
    const QByteArray token = activationToken.isEmpty() ? startupId : activationToken;
    if (QGuiApplication::platformName() == QLatin1String("wayland") && !token.isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", token);
    }
    ShowInFront(window);
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && !startupId.isEmpty()) {
        SendStartupMessage(x11->connection(), StartupCompleteMessage(startupId));
    }
}

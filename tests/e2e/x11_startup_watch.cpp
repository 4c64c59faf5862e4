// Listens as a launcher does for startup notification messages on the root window (client messages of type
// _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO, 20 bytes each, a message ended by a NUL byte) and prints each
// whole message on a line of its own, flushed, until it is ended.
//   x11_startup_watch
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_startup_watch: no display\n");
        return 1;
    }
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSync(display, False);
    std::printf("listening\n");
    std::fflush(stdout);
    std::string message;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8 ||
            (event.xclient.message_type != begin && event.xclient.message_type != more)) {
            continue;
        }
        if (event.xclient.message_type == begin) {
            message.clear();
        }
        for (int i = 0; i < 20; ++i) {
            const char c = event.xclient.data.b[i];
            if (c == '\0') {
                std::printf("%s\n", message.c_str());
                std::fflush(stdout);
                message.clear();
                break;
            }
            message += c;
        }
    }
}

// Pings an X11 window as a window manager does (_NET_WM_PING) and waits for its answer on the root window.
//   x11_ping WINDOW_ID TIMEOUT_MS
// Prints the time the answer took and exits 0, or exits 1 when none came within the timeout.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11_ping WINDOW_ID TIMEOUT_MS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_ping: no display\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const auto timeout = std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10));
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window with a redirect mask, which a window manager holds, and a notify mask,
    // which is open to anyone: toolkits differ in which notify mask they name, so both are selected.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);

    const long stamp = 4242;  // any timestamp; it identifies our own ping
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    for (;;) {
        while (XPending(display)) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp) {
                const auto took =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                std::printf("%lld\n", static_cast<long long>(took.count()));
                XCloseDisplay(display);
                return 0;
            }
        }
        const auto left = timeout - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::steady_clock::duration::zero()) {
            std::fprintf(stderr, "x11_ping: no answer within %s ms\n", argv[2]);
            XCloseDisplay(display);
            return 1;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
    }
}

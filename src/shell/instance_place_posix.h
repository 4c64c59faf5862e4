#pragma once

#include <string>

// Where the Kettwerk of a user and display is found: a lock, held for the life of its window, and the socket it
// listens on, both in a folder that only the user can enter.

// One name for a display however it is spelt: ":0", ":0.0" and "unix:0" are one X display (a screen of it is
// no other display), "localhost:10.0" is another. A Wayland display (WAYLAND_DISPLAY, which Qt prefers when both
// are set) is named by its socket. "none" without either.
std::string DisplayKey(const char* wayland, const char* x11);

// The user's own folder for the lock and the socket: "kettwerk" in the runtime folder (XDG_RUNTIME_DIR), or
// without one "kettwerk-UID" in the temporary folder, made with mode 0700 if it is not there. A folder that is
// there is taken only if it is a folder (not a link), the user's own and closed to everyone else: in a shared
// /tmp another user could have made it first. Without such a folder `path` is empty and `why` says why, in German.
struct InstanceFolder {
    std::string path;
    std::string why;
};
InstanceFolder OwnInstanceFolder(const char* runtime, const char* temporary);

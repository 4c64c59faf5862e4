// How long Kettwerk takes from its start to its window on the screen, against a minimal Qt Widgets window built
// against the same Qt (startup_minimal), started in turns in one run on the X display of the environment; and
// how long Kettwerk's first open dialog takes from the key that asks for it (Alt+D) to the dialog on the screen.
//
//   startup [--rounds N] [--also PATH] [--plain PATH] [--program-icons-without-cache]
//
// N rounds (20 unless given); each round starts every program once, in a rotating order, and takes Kettwerk's
// ratio to the minimal window within the round. --also adds another Kettwerk binary (an earlier build, say) to
// every round, --plain another program whose window is timed like the minimal one's, without a dialog (the
// minimal window with one more library linked in, say). --program-icons-without-cache puts a program's icon into
// $HOME/.local/share/icons/hicolor without an icon cache, as wine's menu builder does, for the run (use a home of
// the benchmark's own). "On the screen" is the moment the program's top-level window (found by its _NET_WM_PID) is
// viewable, seen by asking the X server over and over, not by waiting for an event that may come late.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using kettwerk::bench::Median;
namespace fs = std::filesystem;

// Longer than any start here takes; a program that shows nothing by then has failed.
constexpr auto kGiveUp = std::chrono::seconds(20);

std::optional<unsigned long> PidOf(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1) {
        pid = *reinterpret_cast<unsigned long*>(data);
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

// Finds a viewable top-level window of pid other than `besides`: a child of the root, or of a window manager's
// frame there. Windows already known to be another's are not asked again.
class WindowFinder {
public:
    WindowFinder(Display* display, pid_t pid) : display_(display), pid_(static_cast<unsigned long>(pid)) {}

    std::optional<Window> Viewable(Window besides = None) {
        for (const Window top : Children(DefaultRootWindow(display_))) {
            if (const auto found = Check(top, besides)) {
                return found;
            }
            if (framed_.count(top)) {
                for (const Window client : Children(top)) {
                    if (const auto found = Check(client, besides)) {
                        return found;
                    }
                }
            }
        }
        return std::nullopt;
    }

private:
    std::vector<Window> Children(Window parent) {
        Window root = None, up = None, *kids = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, parent, &root, &up, &kids, &count) && kids) {
            result.assign(kids, kids + count);
            XFree(kids);
        }
        return result;
    }

    // The window itself if it is pid's, viewable and not `besides`; notes what it learnt of the window.
    std::optional<Window> Check(Window window, Window besides) {
        if (others_.count(window)) {
            return std::nullopt;
        }
        const auto pid = PidOf(display_, window);
        if (!pid) {
            framed_.insert(window);  // a frame, or a window that has no owner yet
            return std::nullopt;
        }
        if (*pid != pid_) {
            others_.insert(window);
            return std::nullopt;
        }
        XWindowAttributes attributes{};
        if (window != besides && XGetWindowAttributes(display_, window, &attributes) &&
            attributes.map_state == IsViewable) {
            return window;
        }
        return std::nullopt;
    }

    Display* display_;
    unsigned long pid_;
    std::set<Window> others_, framed_;
};

pid_t Start(const std::string& program, const std::string& argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!argument.empty()) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the program to end as a desktop does, and makes sure it has ended before the next one starts.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Seconds until finder sees a window of its program other than `besides`; exits if none comes.
double UntilViewable(WindowFinder& finder, Clock::time_point from, Window besides, Window* found,
                     const std::string& what) {
    for (;;) {
        if (const auto window = finder.Viewable(besides)) {
            *found = *window;
            return std::chrono::duration<double>(Clock::now() - from).count();
        }
        if (Clock::now() - from > kGiveUp) {
            std::fprintf(stderr, "%s: nothing on the screen\n", what.c_str());
            std::exit(1);
        }
    }
}

void PressAltD(Display* display) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), d = XKeysymToKeycode(display, XK_d);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, d, True, CurrentTime);
    XTestFakeKeyEvent(display, d, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XFlush(display);
}

struct Program {
    std::string label;
    std::string path;
    std::string argument;
    bool kettwerk;
    std::vector<double> mapped, ratio, dialog;
};

std::string Spread(const std::vector<double>& v, double scale, const char* format) {
    char text[96];
    const std::string f = std::string(format) + " (" + format + "–" + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), Median(v) * scale, *std::min_element(v.begin(), v.end()) * scale,
                  *std::max_element(v.begin(), v.end()) * scale);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    bool homeIcons = false;
    fs::path homeIcon;
    const fs::path here = fs::absolute(argv[0]).parent_path();
    const std::string minimal = (here / "startup_minimal").string();
    std::vector<Program> programs{
        {"minimal Qt window", minimal, "", false, {}, {}, {}},
        {"minimal Qt window with Kettwerk's kinds of controls", minimal, "--controls", false, {}, {}, {}},
        {"kettwerk", (here.parent_path() / "src" / "kettwerk").string(), "", true, {}, {}, {}}};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--also") && i + 1 < argc) {
            programs.push_back({argv[i + 1], fs::absolute(argv[i + 1]).string(), "", true, {}, {}, {}});
            ++i;
        } else if (!std::strcmp(argv[i], "--plain") && i + 1 < argc) {
            programs.push_back({argv[i + 1], fs::absolute(argv[i + 1]).string(), "", false, {}, {}, {}});
            ++i;
        } else if (!std::strcmp(argv[i], "--program-icons-without-cache")) {
            homeIcons = true;
        }
    }
    if (homeIcons) {
        const char* home = std::getenv("HOME");
        if (!home) {
            std::fprintf(stderr, "no HOME for --program-icons-without-cache\n");
            return 1;
        }
        homeIcon = fs::path(home) / ".local/share/icons/hicolor/48x48/apps/kettwerk-bench-program.png";
        fs::create_directories(homeIcon.parent_path());
        std::ofstream(homeIcon).put('\0');
    }
    // Windows come and go between the questions asked about them; such a question just finds nothing.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (DISPLAY)\n");
        return 1;
    }
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> mapped(programs.size());
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const std::size_t which = (r + k) % programs.size();
            Program& program = programs[which];
            const auto start = Clock::now();
            const pid_t pid = Start(program.path, program.argument);
            WindowFinder finder(display, pid);
            Window window = None, dialog = None;
            mapped[which] = UntilViewable(finder, start, None, &window, program.label);
            if (program.kettwerk) {
                // As a user would: a moment after the window came, the key for the open dialog.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XSync(display, False);
                const auto pressed = Clock::now();
                PressAltD(display);
                program.dialog.push_back(UntilViewable(finder, pressed, window, &dialog, program.label + " dialog"));
            }
            Stop(pid);
        }
        for (std::size_t k = 0; k < programs.size(); ++k) {
            programs[k].mapped.push_back(mapped[k]);
            programs[k].ratio.push_back(mapped[k] / mapped[0]);
        }
    }
    std::printf("| program | start to window (ms) | / minimal window | first open dialog (ms) |\n|---|---|---|---|\n");
    for (const Program& p : programs) {
        std::printf("| %s | %s | %s | %s |\n", p.label.c_str(), Spread(p.mapped, 1000, "%.0f").c_str(),
                    Spread(p.ratio, 1, "%.2f").c_str(), p.dialog.empty() ? "" : Spread(p.dialog, 1000, "%.0f").c_str());
    }
    XCloseDisplay(display);
    if (!homeIcon.empty()) {
        fs::remove(homeIcon);
    }
    return 0;
}

#pragma once

#include <string>

#include "join_progress.h"
#include "source_list.h"

class JoinThread;
class HeldInput;
class QWidget;

// The program's exit status when "Ja" or a second request from the system ended it during a join: the target
// holds only what the join had copied by then.
inline constexpr int kExitCutShort = 2;

// The window's join: run beside the window's thread with the user's input held until it ends, and ended at once
// when the user or the system insists (a join can wait for ever on a pipe, and nothing else could end it).
class WindowJoin {
public:
    WindowJoin(QWidget* window, HeldInput& held) : window_(window), held_(held) {}
    WindowJoin(const WindowJoin&) = delete;
    WindowJoin& operator=(const WindowJoin&) = delete;

    // Joins sources into target, every progress call reaching `progress` on the window's thread; returns once the
    // join has ended and the held input may go on, and throws what the join threw.
    void Run(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress);

    // A request to close the window while it is busy: the first during a join waits with the held input (false:
    // not taken); each later one is taken and asks whether to end the program at once, ending it on "Ja".
    bool TakeCloseRequest();
    // A request to end from the system: the second one during a join ends the program at once.
    void SystemAskedToEnd();
    // The user's Escape while the window is busy: during a join it is taken (true) and asks whether to stop the
    // join, stopping it on "Ja".
    bool TakeStopRequest();
    // The running join now checks its whole target against a checksum: a stop keeps the target, so Escape stops
    // the check at once, without asking.
    void CheckingTarget() { checking_ = true; }

private:
    bool Running() const;
    void AskToEndNow();
    void AskToStopNow();
    [[noreturn]] static void EndNow();

    QWidget* window_;
    HeldInput& held_;
    JoinThread* running_ = nullptr;
    int closeRequests_ = 0;   // requests to close the window during the running join
    int systemRequests_ = 0;  // requests to end from the system during the running join
    bool checking_ = false;   // the running join checks its target
};

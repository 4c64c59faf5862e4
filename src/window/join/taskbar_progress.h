#pragma once

#include <QObject>
#include <cstdint>

class Paced;
class QWidget;

// What the system shows of a join outside the window, where users look while they wait: the window's taskbar
// button on Windows, its launcher entry on Linux desktops (KDE Plasma's task manager, the GNOME docks).
struct TaskbarState {
    enum class Kind {
        kNone,          // no join, or one that ended well
        kShare,         // done of total bytes
        kUnknownShare,  // a join whose share cannot be told (a pipe among its sources)
        kFailed,        // the last join failed at done of total bytes; shown until the next join starts
    };
    Kind kind = Kind::kNone;
    std::uint64_t done = 0;
    std::uint64_t total = 0;

    bool operator==(const TaskbarState&) const = default;
};

// Follows the window's joins and hands the system each state as it changes: at most once a paint interval while
// sources follow fast, the last share of a join always, and its end at once.
class TaskbarProgress : public QObject {
    Q_OBJECT

public:
    explicit TaskbarProgress(QWidget* window);

    void JoinStarted();
    // As the join tells it: total is 0 when the share cannot be told.
    void Share(std::uint64_t done, std::uint64_t total);
    void JoinEnded(bool failed);

private:
    void Show();

    QWidget* window_;
    Paced* pace_;
    TaskbarState state_;
    TaskbarState shown_;
};

// The system's part (taskbar_{unity,win32}.cpp): shows state for window.
void ShowOnTaskbar(QWidget* window, const TaskbarState& state);

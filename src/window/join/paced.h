#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QTimer;

// Thirty pictures a second look like motion to people; showing a join's progress more often only costs the
// window's thread time that a join of many small sources does not leave it.
inline constexpr std::chrono::milliseconds kPaintInterval{33};

// Runs an action at most once per interval. A request runs it at once when the interval since it last ran has
// passed, and otherwise once that interval is over, by itself: the last request is never left waiting for
// another one. The window uses it for what a join changes faster than anybody can see or hear it.
class Paced : public QObject {
    Q_OBJECT

public:
    Paced(std::chrono::milliseconds interval, std::function<void()> action, QObject* parent);

    void Request();
    // Runs the action now if a request waits.
    void Flush();
    // Runs the action now, whether a request waits or not.
    void RunNow();

private:
    std::chrono::milliseconds interval_;
    std::function<void()> action_;
    QTimer* timer_;
    std::chrono::steady_clock::time_point lastRun_{};
    bool pending_ = false;
};

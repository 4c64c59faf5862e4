#pragma once

#include <QObject>
#include <functional>

// The requests to end that come as signals: SIGTERM (a logout, a shutdown, `kill`), SIGHUP (the terminal that
// started the program closed) and SIGINT (Ctrl+C there). Each reaches `request` on the window's thread, from
// its event loop, never inside the signal handler, which only writes the signal's number into a pipe. A signal
// that the program was started ignoring (`nohup`) stays ignored.
// On Windows nothing: a program of the window subsystem gets no such signals.
class CloseSignals : public QObject {
    Q_OBJECT

public:
    explicit CloseSignals(std::function<void()> request, QObject* parent = nullptr);
    ~CloseSignals() override;

private:
    std::function<void()> request_;
};

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "close_signals.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the event loop. One pair for the process, as signal dispositions are.
int pipeEnds[2] = {-1, -1};

extern "C" void WakeTheLoop(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);  // a full pipe has a wake-up already
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the signals keep their default: they end the program, as before
    }
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        for (ssize_t got; (got = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;) {
            for (ssize_t i = 0; i < got; ++i) {
                request_();
            }
        }
    });
    struct sigaction action{};
    action.sa_handler = WakeTheLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the join's reads and writes go on where the signal met them
    for (const int signal : kSignals) {
        // A signal ignored at the start stays ignored: `nohup` asks exactly that of SIGHUP.
        struct sigaction before{};
        if (::sigaction(signal, &action, &before) == 0 && before.sa_handler == SIG_IGN) {
            ::sigaction(signal, &before, nullptr);
        }
    }
}

CloseSignals::~CloseSignals() {
    if (pipeEnds[0] < 0) {
        return;
    }
    for (const int signal : kSignals) {
        struct sigaction now{};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == WakeTheLoop) {
            now.sa_handler = SIG_DFL;
            ::sigaction(signal, &now, nullptr);
        }
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

/*
 * Ignores both signals process-wide, so the failing write returns EPIPE or EFBIG.
 */
#include <csignal>

#include "ignore_write_signals.h"

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

/*
 * Ignores two signals and raises the soft limit of open files.
 */
#include <sys/resource.h>

#include <csignal>

#include "process_start.h"

void PrepareProcess() {
    // Writes then fail with EPIPE, or EFBIG for SIGXFSZ.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

/*
 * Prepares signals and the open file limit for the whole process, and refuses the start only when
 * the hard limit is known to be too low.
 */
#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include "process_start.h"

bool PrepareProcess() {
    // Ignored, these signals leave the failed write to return EPIPE or EFBIG.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit files{};
    // An unreadable limit does not stop the start.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return true;
    }
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < kLeastDescriptors) {
        std::fprintf(stderr,
                     "Kettwerk: Zu wenige Dateien dürfen offen sein: erlaubt sind %llu, Kettwerk braucht mindestens "
                     "%u (ulimit -n).\n",
                     static_cast<unsigned long long>(files.rlim_max), kLeastDescriptors);
        return false;
    }
    return true;
}

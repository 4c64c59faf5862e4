/*
 * Runs a test's function in a forked process and turns the way it ended into one number; the other
 * two functions are meant to be called inside that child.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace kettwerk::testing {

int RunInChild(const std::function<int()>& body) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: uncaught exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "child: uncaught exception\n");
        }
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent.
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ChildVerdict(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "child: %s\n", what.c_str());
    }
    return ok ? 0 : 1;
}

bool DropRootPrivileges() {
    if (geteuid() != 0) {
        return true;
    }
    constexpr uid_t kNobody = 65534;
    // Groups go first: after setuid the right to change them is gone.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

}  // namespace kettwerk::testing

/*
 * Starts a file system server as a child process and waits until its mount shows up, then takes
 * both down again in the destructor. Missing requirements or a failed start leave a reason in why_
 * and mounted_ false, so a test asks Mounted() before it uses a path.
 */
#include "odd_mount.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kettwerk::testing {
namespace {

dev_t DeviceOf(const std::string& path) {
    struct stat facts{};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_dev : 0;
}

}  // namespace

OddMount::OddMount(const std::vector<std::string>& files) : mountPoint_(dir_.Path("mnt")) {
    if (std::string(KETTWERK_ODD_FS).empty()) {
        why_ = "odd_fs was not built (libfuse3-dev)";
        return;
    }
    if (::geteuid() != 0 && ::access("/usr/bin/fusermount3", X_OK) != 0) {
        why_ = "mounting a FUSE file system needs root or fusermount3";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "no /dev/fuse";
        return;
    }
    ::mkdir(mountPoint_.c_str(), 0755);
    // Read before the fork: a mount gives the folder another device number, and that change is the
    // sign that the server is ready.
    const dev_t before = DeviceOf(mountPoint_);
    std::vector<std::string> words{KETTWERK_ODD_FS, mountPoint_};
    words.insert(words.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    server_ = ::fork();
    if (server_ == 0) {
        ::execv(argv[0], argv.data());
        // _exit skips the exit handlers and stream buffers copied from the test process.
        _exit(127);
    }
    // 200 rounds of 50 ms give the server about ten seconds; a failed fork skips the loop.
    for (int i = 0; i < 200 && server_ > 0; ++i) {
        if (DeviceOf(mountPoint_) != before) {
            mounted_ = true;
            return;
        }
        int status = 0;
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            // The child is already reaped, so the destructor must not wait for this pid again.
            server_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = "odd_fs did not mount";
}

OddMount::~OddMount() {
    if (mounted_ && ::umount2(mountPoint_.c_str(), MNT_DETACH) != 0) {
        ::kill(server_, SIGTERM);
    }
    if (server_ > 0) {
        int status = 0;
        ::waitpid(server_, &status, 0);
    }
}

}  // namespace kettwerk::testing

// A FUSE file system whose files say other sizes than they hold, or answer slowly, as network and FUSE file
// systems do: attributes cached while a part is still being downloaded onto a share, a folder on a server far
// away; or whose flush fails, as a network file system's does when the server goes. Every file is read and
// written with direct I/O, so that the kernel asks for every read and never cuts one at the size it was told.
//   odd_fs MOUNTPOINT NAME=BACKING[:REPORTED_SIZE[:LOOKUP_MS[:FLUSH_ERRNO]]]...
// Each NAME holds the bytes of the file BACKING and reports REPORTED_SIZE bytes (its true size for -1 or without
// one); a look-up of its name takes LOOKUP_MS milliseconds. A file with FLUSH_ERRNO may be written, and each
// fsync of it fails with that errno; the others are read-only. Runs in the foreground until it is unmounted.
#define FUSE_USE_VERSION 31
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct OddFile {
    std::string backing;
    long long reported = -1;
    int lookupMs = 0;
    int flushErrno = 0;  // writable, and fsync fails so
};

std::map<std::string, OddFile> files;

const OddFile* Find(const char* path) {
    const auto found = files.find(path[0] == '/' ? path + 1 : path);
    return found == files.end() ? nullptr : &found->second;
}

int GetAttr(const char* path, struct stat* facts, fuse_file_info*) {
    *facts = {};
    if (std::strcmp(path, "/") == 0) {
        facts->st_mode = S_IFDIR | 0755;
        facts->st_nlink = 2;
        return 0;
    }
    const OddFile* file = Find(path);
    if (!file) {
        return -ENOENT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(file->lookupMs));
    struct stat real{};
    if (::stat(file->backing.c_str(), &real) != 0) {
        return -errno;
    }
    facts->st_mode = S_IFREG | 0644;
    facts->st_nlink = 1;
    facts->st_size = file->reported >= 0 && file->flushErrno == 0 ? file->reported : real.st_size;
    facts->st_mtime = real.st_mtime;
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    for (const auto& [name, file] : files) {
        fill(buffer, name.c_str(), nullptr, 0, fuse_fill_dir_flags{});
    }
    return 0;
}

int Open(const char* path, fuse_file_info* info) {
    const OddFile* file = Find(path);
    if (!file) {
        return -ENOENT;
    }
    const bool writes = (info->flags & O_ACCMODE) != O_RDONLY;
    if (writes && file->flushErrno == 0) {
        return -EROFS;
    }
    const int fd = ::open(file->backing.c_str(), (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return -errno;
    }
    info->fh = static_cast<uint64_t>(fd);
    info->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t got = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t put = ::pwrite(static_cast<int>(info->fh), buffer, size, offset);
    return put < 0 ? -errno : static_cast<int>(put);
}

int Truncate(const char* path, off_t size, fuse_file_info*) {
    const OddFile* file = Find(path);
    if (!file || file->flushErrno == 0) {
        return file ? -EROFS : -ENOENT;
    }
    return ::truncate(file->backing.c_str(), size) == 0 ? 0 : -errno;
}

int Fsync(const char* path, int, fuse_file_info*) {
    const OddFile* file = Find(path);
    return file && file->flushErrno != 0 ? -file->flushErrno : 0;
}

int Release(const char*, fuse_file_info* info) {
    ::close(static_cast<int>(info->fh));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: odd_fs MOUNTPOINT NAME=BACKING[:REPORTED_SIZE[:LOOKUP_MS[:FLUSH_ERRNO]]]...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string described = argv[i];
        const std::size_t equals = described.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "odd_fs: no '=' in %s\n", argv[i]);
            return 2;
        }
        // BACKING, then the numbers that are given, each after a colon.
        std::vector<std::string> fields;
        std::istringstream rest(described.substr(equals + 1));
        for (std::string field; std::getline(rest, field, ':');) {
            fields.push_back(field);
        }
        OddFile file;
        file.backing = fields.empty() ? std::string() : fields[0];
        file.reported = fields.size() > 1 ? std::stoll(fields[1]) : -1;
        file.lookupMs = fields.size() > 2 ? std::stoi(fields[2]) : 0;
        file.flushErrno = fields.size() > 3 ? std::stoi(fields[3]) : 0;
        files[described.substr(0, equals)] = file;
    }
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.fsync = Fsync;
    operations.release = Release;
    // Foreground, one thread, no attribute or entry caching: every look-up reaches GetAttr.
    std::vector<char*> arguments{argv[0],
                                 const_cast<char*>("-f"),
                                 const_cast<char*>("-s"),
                                 const_cast<char*>("-o"),
                                 const_cast<char*>("attr_timeout=0,entry_timeout=0,negative_timeout=0"),
                                 argv[1]};
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}

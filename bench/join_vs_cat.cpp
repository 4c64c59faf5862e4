// Times the engine against cat and against the plain 1 MiB read/write loop, in the same run, on the same files,
// and prints medians and ratios.
//
//   join_vs_cat [--repeat N] [--quick] [--xfs]          (N defaults to 9)
//
// Rows: sources and target on the disk (/tmp) and in memory (/dev/shm), sources in memory with the target on the
// disk, and with --xfs (root) block-aligned parts on an XFS image with reflinks that the benchmark makes and
// removes. All tools run as child processes with the same arguments; each case is warmed by one untimed run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::size_t count;
    std::size_t size;
    fs::path sources;
    fs::path target;
};

struct Sample {
    double seconds;
    long peakKiB;  // kettwerk_join's own high-water mark; 0 for cat, which cannot tell
};

void MakeFile(const fs::path& path, std::size_t size, unsigned seed) {
    std::vector<char> block(1 << 20);
    unsigned state = seed;
    for (auto& b : block) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

struct Timing {
    double wall;
    double cpu;  // user and system time of the child: what the way of copying costs, without the device
};

// Runs args with standard output sent to outPath (or inherited when empty) into a target that does not exist
// yet, as a join usually does. Removing the old target and flushing dirty pages happen before the clock starts:
// on a disk with discard, freeing the old blocks and writing back the last run's data would land on whichever
// tool runs next.
Timing Run(const std::vector<std::string>& args, const std::string& outPath, const std::string& target) {
    fs::remove(target);
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Dirty pages of the previous run must not be written back on this run's time.
    sync();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

long ReadPeak(const std::string& path) {
    long kib = 0;
    std::ifstream(path) >> kib;
    return kib;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool SameContents(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (fa && fb) {
        fa.read(ba.data(), ba.size());
        fb.read(bb.data(), bb.size());
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), fa.gcount()) != 0) {
            return false;
        }
    }
    return fa.eof() && fb.eof();
}

void RunCase(const Case& c, const std::string& joinTool, const std::string& peakFile, int repeat) {
    const fs::path src = c.sources / "kettwerk-bench-src";
    const fs::path out = c.target / "kettwerk-bench-out";
    fs::create_directories(src);
    fs::create_directories(out);
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < c.count; ++i) {
        sources.push_back((src / ("teil." + std::to_string(i))).string());
        MakeFile(sources.back(), c.size, static_cast<unsigned>(i + 1));
    }
    const std::string catOut = (out / "ziel.cat").string(), joinOut = (out / "ziel.kettwerk").string(),
                      loopOut = (out / "ziel.loop").string();
    std::vector<std::string> catArgs{"cat"}, joinArgs{joinTool, joinOut},
        loopArgs{joinTool, "--method", "read_write", loopOut};
    for (auto* args : {&catArgs, &joinArgs, &loopArgs}) {
        args->insert(args->end(), sources.begin(), sources.end());
    }

    Run(catArgs, catOut, catOut);
    Run(joinArgs, "", joinOut);
    Run(loopArgs, "", loopOut);
    std::vector<double> catRuns, joinRuns, loopRuns, catCpu, joinCpu;
    long peak = 0;
    // Interleaved, and in a rotating order: drift, and whatever one run leaves the disk doing, hit all alike.
    for (int r = 0; r < repeat; ++r) {
        for (int k = 0; k < 3; ++k) {
            switch ((r + k) % 3) {
                case 0: {
                    const Timing t = Run(catArgs, catOut, catOut);
                    catRuns.push_back(t.wall);
                    catCpu.push_back(t.cpu);
                    break;
                }
                case 1: {
                    const Timing t = Run(joinArgs, "", joinOut);
                    joinRuns.push_back(t.wall);
                    joinCpu.push_back(t.cpu);
                    peak = std::max(peak, ReadPeak(peakFile));
                    break;
                }
                default:
                    loopRuns.push_back(Run(loopArgs, "", loopOut).wall);
            }
        }
    }
    if (!SameContents(catOut, joinOut) || !SameContents(catOut, loopOut)) {
        std::fprintf(stderr, "%s: targets differ\n", c.name.c_str());
        std::exit(1);
    }
    const double cm = Median(catRuns), jm = Median(joinRuns), lm = Median(loopRuns);
    std::string where = c.sources.string() + (c.sources == c.target ? "" : " → " + c.target.string());
    const double cc = Median(catCpu), jc = Median(joinCpu);
    const double best =
        *std::min_element(joinRuns.begin(), joinRuns.end()) / *std::min_element(catRuns.begin(), catRuns.end());
    std::printf("| %s | %s | %.4f | %.4f | %.4f | %.2f | %.2f | %.2f | %.2f | %ld |\n", where.c_str(), c.name.c_str(),
                cm, jm, lm, jm / cm, best, jm / lm, cc > 0 ? jc / cc : 0.0, peak);
    std::fflush(stdout);
    fs::remove_all(src);
    fs::remove_all(out);
}

// An XFS image with reflinks, loop-mounted for the benchmark's last rows.
struct XfsMount {
    fs::path image = fs::temp_directory_path() / "kettwerk-bench-xfs.img";
    fs::path point = fs::temp_directory_path() / "kettwerk-bench-xfs";
    bool mounted = false;
    XfsMount() {
        fs::create_directories(point);
        std::ofstream(image).close();
        fs::resize_file(image, 2ull << 30);
        mounted = std::system(("mkfs.xfs -q -f -m reflink=1 " + image.string()).c_str()) == 0 &&
                  std::system(("mount -o loop " + image.string() + " " + point.string()).c_str()) == 0;
    }
    ~XfsMount() {
        if (mounted) {
            umount2(point.c_str(), 0);
        }
        fs::remove(image);
        fs::remove(point);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int repeat = 9;
    bool quick = false, xfs = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else if (!std::strcmp(argv[i], "--xfs")) {
            xfs = true;
        }
    }
    const std::string peakFile = (fs::temp_directory_path() / "kettwerk-bench-peak").string();
    setenv("KETTWERK_PEAK_FILE", peakFile.c_str(), 1);
    const std::string joinTool = (fs::path(argv[0]).parent_path() / "kettwerk_join").string();
    const std::size_t big = quick ? (16u << 20) : (512u << 20);
    const std::string bigName = "4 x " + std::to_string(big >> 20) + " MiB";
    const fs::path disk = "/tmp", memory = "/dev/shm";

    std::printf(
        "| sources → target | case | cat (s) | kettwerk (s) | 1 MiB loop (s) | kettwerk / cat | fastest / fastest | "
        "kettwerk / loop "
        "| CPU kettwerk / cat | kettwerk peak RSS (KiB) |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const fs::path& dir : {disk, memory}) {
        RunCase({bigName, 4, big, dir, dir}, joinTool, peakFile, repeat);
        RunCase({"1000 x 64 KiB", 1000, 64u << 10, dir, dir}, joinTool, peakFile, repeat);
        RunCase({"16 x (1 MiB + 1)", 16, (1u << 20) + 1, dir, dir}, joinTool, peakFile, repeat);
    }
    RunCase({bigName, 4, big, memory, disk}, joinTool, peakFile, repeat);
    RunCase({"1000 x 64 KiB", 1000, 64u << 10, memory, disk}, joinTool, peakFile, repeat);
    if (xfs) {
        XfsMount mount;
        if (!mount.mounted) {
            std::fprintf(stderr, "no XFS image: mkfs.xfs or the loop mount failed (root and xfsprogs needed)\n");
            return 1;
        }
        RunCase({"4 x 128 MiB, block-aligned", 4, 128u << 20, mount.point, mount.point}, joinTool, peakFile, repeat);
    }
    return 0;
}

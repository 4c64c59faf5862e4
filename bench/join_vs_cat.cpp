// Times the engine against cat, against cat followed by `sync -d` of the target (the engine puts its target on
// the disk before it reports success, cat does not) and against the engine's own 1 MiB read/write loop (the
// portable way, as on Windows), in turns in one run, on the same warm sources and the same target path, and prints
// the ratio of each pair: median, min and max over the rounds.
//
//   join_vs_cat [--rounds N] [--quick] [--no-big] [--xfs] [--only DIR] [--rows TEXT]
//
// N (12 unless given) rounds per row; rows of up to 256 MiB and 1,000 sources run at least 30.
//
// --no-big leaves out the rows of 4 x 512 MiB, which take most of the time. --only keeps the rows whose sources
// lie in DIR (/tmp, /dev/shm), --rows those whose case contains TEXT ("x 1 B", "64 KiB").
//
// Rows: sources and target on the disk (/tmp) and in memory (/dev/shm), sources in memory with the target on the
// disk, and with --xfs (root) block-aligned parts on an XFS image with reflinks that the benchmark makes and
// removes. Each row runs with a new target (removed before the run) and with an existing one that the run
// truncates. Every tool writes the same target path, and before every run the target is prepared and the
// system's dirty pages written back, outside the clock: what one run leaves the disk doing falls on nobody.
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

#include "bench_util.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kettwerk::bench::Median;

struct Case {
    std::string name;
    std::size_t count;
    std::size_t size;
    fs::path sources;
    fs::path target;
};

// Bytes that differ from file to file: each file starts at its own place in one block of noise, made once, so
// that a row of 100,000 files costs no more to make than their bytes.
void MakeFile(const fs::path& path, std::size_t size, unsigned seed) {
    static const std::vector<char> noise = [] {
        std::vector<char> block(2 << 20);
        unsigned state = 1;
        for (auto& b : block) {
            state = state * 1103515245u + 12345u;
            b = static_cast<char>(state >> 24);
        }
        return block;
    }();
    const std::size_t half = noise.size() / 2;
    const std::size_t start = (std::size_t{seed} * 7919) % half;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, half);
        out.write(noise.data() + start, static_cast<std::streamsize>(n));
        left -= n;
    }
}

struct Timing {
    double wall;
    double cpu;  // user and system time of the child: what the way of copying costs, without the device
};

enum class TargetState { kNew, kTruncated };

Timing Spawn(const std::vector<std::string>& args, bool toStdout, const std::string& target);

// Runs args with standard output sent to target when it goes to standard output (cat), into target as `state`
// says: removed, or left as the previous run wrote it, and then `after` if there is something, inside the same
// clock. Either way the dirty pages are written back and the freed blocks settled before the clock starts.
Timing Run(const std::vector<std::string>& args, bool toStdout, const std::string& target, TargetState state,
           const std::vector<std::string>& after = {}) {
    if (state == TargetState::kNew) {
        fs::remove(target);
    }
    sync();
    Timing t = Spawn(args, toStdout, target);
    if (!after.empty()) {
        const Timing then = Spawn(after, false, target);
        t = {t.wall + then.wall, t.cpu + then.cpu};
    }
    return t;
}

Timing Spawn(const std::vector<std::string>& args, bool toStdout, const std::string& target) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (toStdout) {  // as the shell does for `cat SOURCES > TARGET`
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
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

std::size_t FileHash(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    std::size_t hash = 1469598103934665603ull, length = 0;
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(block[i])) * 1099511628211ull;
        }
        length += static_cast<std::size_t>(in.gcount());
    }
    return hash ^ length;
}

// Rows of at most this many bytes and sources run at least kShortRowRounds rounds.
constexpr std::size_t kShortRowBytes = std::size_t{256} << 20;
constexpr std::size_t kShortRowSources = 1000;
constexpr int kShortRowRounds = 30;

struct Tool {
    std::vector<std::string> args;
    bool toStdout;
    std::vector<std::string> after;  // run right after it, in the same clock
};

struct Filter {
    std::string only;  // the sources' folder, or every folder
    std::string rows;  // a text the case's name contains, or every case
};

void RunCase(const Case& c, const std::string& joinTool, const std::string& peakFile, int rounds,
             const Filter& filter) {
    if ((!filter.only.empty() && c.sources != fs::path(filter.only)) || c.name.find(filter.rows) == std::string::npos) {
        return;
    }
    const fs::path src = c.sources / "kettwerk-bench-src";
    const fs::path out = c.target / "kettwerk-bench-out";
    fs::create_directories(src);
    fs::create_directories(out);
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < c.count; ++i) {
        sources.push_back((src / ("teil." + std::to_string(i))).string());
        MakeFile(sources.back(), c.size, static_cast<unsigned>(i + 1));
    }
    const std::string target = (out / "ziel").string();
    Tool cat{{"cat"}, true, {}}, catSync{{"cat"}, true, {"sync", "-d", target}}, join{{joinTool, target}, false, {}},
        loop{{joinTool, "--method", "read_write", target}, false, {}};
    Tool* const tools[] = {&cat, &join, &loop, &catSync};
    for (Tool* tool : tools) {
        tool->args.insert(tool->args.end(), sources.begin(), sources.end());
    }
    // Each tool's result checked against cat's, which also warms the sources. Kettwerk's peak memory is taken
    // here, outside the clock: reading and reporting it costs the process a file of its own.
    Run(cat.args, true, target, TargetState::kNew);
    const std::size_t expected = FileHash(target);
    long peak = 0;
    for (const Tool* tool : {&join, &loop}) {
        setenv("KETTWERK_PEAK_FILE", peakFile.c_str(), 1);
        Run(tool->args, tool->toStdout, target, TargetState::kNew);
        unsetenv("KETTWERK_PEAK_FILE");
        if (tool == &join) {
            peak = ReadPeak(peakFile);
        }
        if (FileHash(target) != expected) {
            std::fprintf(stderr, "%s: the target differs from cat's\n", c.name.c_str());
            std::exit(1);
        }
    }
    // A short join's ratio moves with every scheduling hiccup: more rounds, at little cost, steady its median.
    // A join of thousands of sources takes long enough to be steady.
    const bool shortRow = c.count * c.size <= kShortRowBytes && c.count <= kShortRowSources;
    const int caseRounds = shortRow ? std::max(rounds, kShortRowRounds) : rounds;

    const std::string where = c.sources.string() + (c.sources == c.target ? "" : " → " + c.target.string());
    for (const TargetState state : {TargetState::kNew, TargetState::kTruncated}) {
        std::vector<double> catRuns, joinRuns, vsCat, vsCatSync, vsLoop, catCpu, joinCpu;
        for (int r = 0; r < caseRounds; ++r) {
            double times[4] = {};
            // All in a rotating order: drift and whatever a run leaves behind hit all of them alike.
            for (int k = 0; k < 4; ++k) {
                const int which = (r + k) % 4;
                const Tool& tool = *tools[which];
                const Timing t = Run(tool.args, tool.toStdout, target, state, tool.after);
                times[which] = t.wall;
                if (which == 0) {
                    catCpu.push_back(t.cpu);
                } else if (which == 1) {
                    joinCpu.push_back(t.cpu);
                }
            }
            catRuns.push_back(times[0]);
            joinRuns.push_back(times[1]);
            vsCat.push_back(times[1] / times[0]);
            vsLoop.push_back(times[1] / times[2]);
            vsCatSync.push_back(times[1] / times[3]);
        }
        const double cc = Median(catCpu), jc = Median(joinCpu);
        // "median (min–max)"
        const auto spread = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f (%.2f–%.2f)", Median(v), *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        std::printf("| %s | %s | %s | %.4f | %.4f | %s | %s | %s | %.2f | %ld |\n", where.c_str(), c.name.c_str(),
                    state == TargetState::kNew ? "new" : "truncated", Median(catRuns), Median(joinRuns),
                    spread(vsCat).c_str(), spread(vsCatSync).c_str(), spread(vsLoop).c_str(), cc > 0 ? jc / cc : 0.0,
                    peak);
        std::fflush(stdout);
    }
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
    // 100,000 paths pass the default limit of a command line, a quarter of the stack limit (Linux's own cap is
    // 6 MiB): the children inherit a larger one.
    constexpr rlim_t kStack = rlim_t{64} << 20;
    if (rlimit now{}; getrlimit(RLIMIT_STACK, &now) == 0 && now.rlim_cur != RLIM_INFINITY && now.rlim_cur < kStack) {
        now.rlim_cur = std::min(kStack, now.rlim_max);
        setrlimit(RLIMIT_STACK, &now);
    }
    int rounds = 12;
    bool quick = false, xfs = false, big = true;
    Filter filter;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else if (!std::strcmp(argv[i], "--no-big")) {
            big = false;
        } else if (!std::strcmp(argv[i], "--xfs")) {
            xfs = true;
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            filter.only = argv[++i];
        } else if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) {
            filter.rows = argv[++i];
        }
    }
    const std::string peakFile = (fs::temp_directory_path() / "kettwerk-bench-peak").string();
    const std::string joinTool = (fs::path(argv[0]).parent_path() / "kettwerk_join").string();
    const std::size_t bigSize = quick ? (16u << 20) : (512u << 20);
    const std::string bigName = "4 x " + std::to_string(bigSize >> 20) + " MiB";
    const fs::path disk = "/tmp", memory = "/dev/shm";

    std::printf(
        "| sources → target | case | target | cat (s) | kettwerk (s) | kettwerk / cat (min–max) | kettwerk / (cat + "
        "sync -d) (min–max) | kettwerk / loop (min–max) | CPU kettwerk / cat | kettwerk peak RSS (KiB) |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n");
    // Parts cut at decimal sizes put every part after the first at a target offset off a page boundary.
    const std::size_t oddBig = quick ? (4u << 20) + 1 : (64u << 20) + 1;
    const std::string oddBigName = "4 x (" + std::to_string(oddBig >> 20) + " MiB + 1)";
    for (const fs::path& dir : {disk, memory}) {
        if (big) {
            RunCase({bigName, 4, bigSize, dir, dir}, joinTool, peakFile, rounds, filter);
        }
        RunCase({"1000 x 64 KiB", 1000, 64u << 10, dir, dir}, joinTool, peakFile, rounds, filter);
        RunCase({"16 x (1 MiB + 1)", 16, (1u << 20) + 1, dir, dir}, joinTool, peakFile, rounds, filter);
        RunCase({oddBigName, 4, oddBig, dir, dir}, joinTool, peakFile, rounds, filter);
        // What each source costs beyond its bytes: opening, looking up, closing.
        RunCase({"10000 x 4 KiB", 10000, 4u << 10, dir, dir}, joinTool, peakFile, rounds, filter);
        RunCase({"100000 x 1 B", 100000, 1, dir, dir}, joinTool, peakFile, rounds, filter);
    }
    if (big) {
        RunCase({bigName, 4, bigSize, memory, disk}, joinTool, peakFile, rounds, filter);
    }
    RunCase({"1000 x 64 KiB", 1000, 64u << 10, memory, disk}, joinTool, peakFile, rounds, filter);
    RunCase({"16 x (1 MiB + 1)", 16, (1u << 20) + 1, memory, disk}, joinTool, peakFile, rounds, filter);
    if (xfs) {
        XfsMount mount;
        if (!mount.mounted) {
            std::fprintf(stderr, "no XFS image: mkfs.xfs or the loop mount failed (root and xfsprogs needed)\n");
            return 1;
        }
        RunCase({"4 x 128 MiB, block-aligned", 4, 128u << 20, mount.point, mount.point}, joinTool, peakFile, rounds,
                filter);
    }
    return 0;
}

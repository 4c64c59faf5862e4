// Times the engine against cat in the same run, on the same files, and prints medians and ratios.
//
//   join_vs_cat [--repeat N] [--quick] DIR...
//
// Each DIR gets its own set of sources (a folder on the disk, /dev/shm for memory). Both tools run as child
// processes with the same arguments; the page cache is warmed by one untimed run of each before timing.
#include <fcntl.h>
#include <spawn.h>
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
};

struct Sample {
    double seconds;
    long peakKiB;  // kettwerk_join's own high-water mark; 0 for cat, which cannot tell
};

void MakeFile(const fs::path& path, std::size_t size, unsigned seed) {
    if (fs::exists(path) && fs::file_size(path) == size) {
        return;
    }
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

// Runs argv with standard output sent to outPath (or inherited when empty); returns time and peak memory.
Sample Run(const std::vector<std::string>& args, const std::string& outPath) {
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
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, 0};
}

Sample Median(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
    Sample m = samples[samples.size() / 2];
    for (const auto& s : samples) {
        m.peakKiB = std::max(m.peakKiB, s.peakKiB);
    }
    return m;
}

long ReadPeak(const std::string& path) {
    long kib = 0;
    std::ifstream(path) >> kib;
    return kib;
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

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    bool quick = false;
    std::vector<fs::path> dirs;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else {
            dirs.emplace_back(argv[i]);
        }
    }
    if (dirs.empty()) {
        std::fprintf(stderr, "usage: join_vs_cat [--repeat N] [--quick] DIR...\n");
        return 2;
    }
    const std::string peakFile = (fs::temp_directory_path() / "kettwerk-bench-peak").string();
    setenv("KETTWERK_PEAK_FILE", peakFile.c_str(), 1);
    const std::string joinTool = (fs::path(argv[0]).parent_path() / "kettwerk_join").string();
    const std::size_t big = quick ? (16u << 20) : (512u << 20);
    const std::vector<Case> cases = {
        {"4 x " + std::to_string(big >> 20) + " MiB", 4, big},
        {"1000 x 64 KiB", 1000, 64u << 10},
        {"16 x (1 MiB + 1)", 16, (1u << 20) + 1},
    };

    std::printf("| folder | case | cat (s) | kettwerk (s) | kettwerk / cat | kettwerk peak RSS (KiB) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const auto& dir : dirs) {
        for (const auto& c : cases) {
            const fs::path work = dir / ("kettwerk-bench-" + std::to_string(c.count) + "x" + std::to_string(c.size));
            fs::create_directories(work);
            std::vector<std::string> sources;
            for (std::size_t i = 0; i < c.count; ++i) {
                sources.push_back((work / ("teil." + std::to_string(i))).string());
                MakeFile(sources.back(), c.size, static_cast<unsigned>(i + 1));
            }
            const std::string catOut = (work / "ziel.cat").string();
            const std::string joinOut = (work / "ziel.kettwerk").string();
            std::vector<std::string> catArgs{"cat"};
            catArgs.insert(catArgs.end(), sources.begin(), sources.end());
            std::vector<std::string> joinArgs{joinTool, joinOut};
            joinArgs.insert(joinArgs.end(), sources.begin(), sources.end());

            Run(catArgs, catOut);  // warm the cache and the binaries
            Run(joinArgs, "");
            std::vector<Sample> catRuns, joinRuns;
            for (int r = 0; r < repeat; ++r) {  // interleaved, so that drift hits both alike
                catRuns.push_back(Run(catArgs, catOut));
                joinRuns.push_back(Run(joinArgs, ""));
                joinRuns.back().peakKiB = ReadPeak(peakFile);
            }
            if (!SameContents(catOut, joinOut)) {
                std::fprintf(stderr, "%s: targets differ\n", c.name.c_str());
                return 1;
            }
            const Sample cm = Median(catRuns), jm = Median(joinRuns);
            std::printf("| %s | %s | %.4f | %.4f | %.2f | %ld |\n", dir.c_str(), c.name.c_str(), cm.seconds, jm.seconds,
                        jm.seconds / cm.seconds, jm.peakKiB);
            std::fflush(stdout);
            fs::remove_all(work);
        }
    }
    return 0;
}

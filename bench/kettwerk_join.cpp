// The engine as a command, so that the benchmarks can start it exactly like cat (or, on Windows, copy /b):
//   kettwerk_join [--method copy_file_range|sendfile|read_write] TARGET SOURCE...
// --method forces a slower way of copying, to compare with the plain read/write loop (the only one on Windows).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bench_util.h"
#include "copy_method.h"
#include "ignore_write_signals.h"
#include "join_error.h"
#include "join_job.h"

namespace {

// The process's own high-water mark. Counted from exec on, unlike ru_maxrss, which includes the spawning parent.
void ReportPeakMemory() {
    const char* file = std::getenv("KETTWERK_PEAK_FILE");
    if (!file) {
        return;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::ofstream(file) << std::atol(line.c_str() + 6) << "\n";
        }
    }
}

// A method's name without case and underscores: "read_write" and CopyMethodName's "ReadWrite" are one.
std::string Plain(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        if (c != '_') {
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return plain;
}

std::u16string FromUtf8Ascii(std::string_view text) {
    return {text.begin(), text.end()};  // benchmark paths are ASCII
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreWriteSignals();
    kettwerk::CopyMethod method = kettwerk::CopyMethodsOfThisSystem().front();
    if (argc > 2 && std::string(argv[1]) == "--method") {
        for (const kettwerk::CopyMethod m : kettwerk::CopyMethodsOfThisSystem()) {
            if (Plain(kettwerk::CopyMethodName(m)) == Plain(argv[2])) {
                method = m;
            }
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: kettwerk_join TARGET SOURCE...\n");
        return 2;
    }
    kettwerk::SourceList sources;
    for (int i = 2; i < argc; ++i) {
        sources.push_back(FromUtf8Ascii(argv[i]));
    }
    kettwerk::bench::Silent progress;
    try {
        const auto files = kettwerk::MakeFileLayer(method);
        kettwerk::JoinJob(FromUtf8Ascii(argv[1]), sources, progress, *files);
    } catch (const kettwerk::JoinError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    ReportPeakMemory();
    return 0;
}

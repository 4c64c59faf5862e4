// What checking a join against its checksum file costs, measured side by side in one run:
//   1. each checksum's speed over bytes in memory (GiB/s, one core), through what the engine uses;
//   2. a join of one part of SIZE MiB (1024 unless given) with no checksum file and with one of each kind beside
//      it, and the checksum tool of the same kind (md5sum, sha1sum, sha256sum; for CRC-32 Python's zlib, as no
//      tool for SFV files is installed) over the joined target, warm in the page cache as the check reads it.
// The check's own cost is the checked join's time less the unchecked one's, quoted as a ratio to the tool's.
//   checksum_speed [--rounds N] [--mib SIZE]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "hasher.h"
#include "join_job.h"

namespace {

using kettwerk::HashKind;
using kettwerk::bench::Median;
using kettwerk::bench::Seconds;

struct Kind {
    HashKind kind;
    const char* name;
    const char* file;  // the checksum file beside the target
    const char* tool;  // the reference, over the target; %s is its path
};

const std::vector<Kind> kKinds{
    {HashKind::kMd5, "MD5", "ziel.md5", "md5sum '%s' >/dev/null"},
    {HashKind::kSha1, "SHA-1", "ziel.sha1", "sha1sum '%s' >/dev/null"},
    {HashKind::kSha256, "SHA-256", "ziel.sha256", "sha256sum '%s' >/dev/null"},
    {HashKind::kCrc32, "CRC32", "ziel.sfv",
     "python3 -c 'import sys, zlib\nc = 0\nf = open(sys.argv[1], \"rb\")\nfor b in iter(lambda: f.read(1 << 20), "
     "b\"\"): c = zlib.crc32(b, c)' '%s'"},
};

// The sum of `times` copies of bytes one after the other.
std::string SumOf(HashKind kind, const std::string& bytes, std::size_t times = 1) {
    const auto sum = kettwerk::MakeHasher(kind);
    for (std::size_t i = 0; i < times; ++i) {
        sum->Add(std::as_bytes(std::span(bytes)));
    }
    return sum->Hex();
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::cerr << "failed: " << command << "\n";
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::size_t mib = 1024;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            rounds = std::atoi(argv[i + 1]);
        } else if (option == "--mib") {
            mib = static_cast<std::size_t>(std::atol(argv[i + 1]));
        }
    }

    // 1. In memory.
    std::string bytes(std::size_t{256} << 20, '\0');
    std::mt19937_64 random(1);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t word = random();
        std::memcpy(&bytes[i], &word, 8);
    }
    std::printf("| checksum | GiB/s in memory (median of %d) |\n|---|---|\n", rounds);
    for (const Kind& kind : kKinds) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            times.push_back(Seconds([&] { SumOf(kind.kind, bytes); }));
        }
        std::printf("| %s | %.2f |\n", kind.name, 0.25 / Median(times));
    }

    // 2. A join of one big part, unchecked and checked, beside the tool.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("kettwerk-checksum-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string part = (dir / "ziel.001").string(), target = (dir / "ziel").string();
    {
        std::ofstream out(part, std::ios::binary);
        for (std::size_t i = 0; i < mib / 256; ++i) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    kettwerk::bench::Silent silent;
    const auto join = [&] {
        kettwerk::JoinJob(std::u16string(target.begin(), target.end()), {std::u16string(part.begin(), part.end())},
                          silent);
    };
    std::printf(
        "\n| %zu MiB, one part | join (s) | checked join (s) | check (s) | tool (s) | check / tool |\n"
        "|---|---|---|---|---|---|\n",
        mib);
    for (const Kind& kind : kKinds) {
        const std::filesystem::path sumFile = dir / kind.file;
        std::vector<double> plain, checked, tool, ratio;
        for (int r = 0; r < rounds; ++r) {
            std::filesystem::remove(sumFile);
            plain.push_back(Seconds(join));
            const std::string sum = SumOf(kind.kind, bytes, mib / 256);
            std::ofstream(sumFile) << (kind.kind == HashKind::kCrc32 ? "ziel " + sum : sum + "  ziel") << "\n";
            checked.push_back(Seconds(join));
            char command[1024];
            std::snprintf(command, sizeof command, kind.tool, target.c_str());
            tool.push_back(Seconds([&] { Run(command); }));
            ratio.push_back((checked.back() - plain.back()) / tool.back());
        }
        std::filesystem::remove(sumFile);
        std::printf("| %s | %.3f | %.3f | %.3f | %.3f | %.2f |\n", kind.name, Median(plain), Median(checked),
                    Median(checked) - Median(plain), Median(tool), Median(ratio));
    }
    std::filesystem::remove_all(dir);
}

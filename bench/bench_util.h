#pragma once

// What the benchmarks share: a progress receiver that shows nothing, a stopwatch and the median.

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "join_progress.h"

namespace kettwerk::bench {

// Receives a join's progress and shows nothing: the engine's cost alone.
class Silent : public JoinProgress {
public:
    void MarkSource(std::size_t) override {}
    void ShowProgress(std::u16string_view) override {}
    void SourceCopied(std::u16string_view) override {}
    void RepaintNow() override {}
};

// The wall-clock seconds that f takes.
template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle value; of an even count, the mean of the two middle ones.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace kettwerk::bench

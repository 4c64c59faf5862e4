#pragma once

// A join stopped from another thread while it waits in a call, as the window stops it: run on a thread of its
// own registered with its stop, asked again and again until it has ended.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "join_error.h"
#include "join_job.h"

namespace kettwerk::testing {

class MarkWatch : public JoinProgress {
public:
    void MarkSource(std::size_t index) override { marked.store(static_cast<int>(index)); }
    void ShowProgress(std::u16string_view) override {}
    void RepaintNow() override {}
    std::atomic<int> marked{-1};
};

struct Outcome {
    bool stopped = false;
    bool removed = false;
};

// Runs the join on a thread registered with its stop, asks the stop once `due` says so and again every 20 ms
// until the join ends; `release` lets a join that was not broken off go after 10 s, so that a regression fails
// instead of hanging.
inline Outcome StopWhile(std::u16string target, SourceList sources, MarkWatch& progress,
                         const std::function<bool()>& due, const std::function<void()>& release) {
    JoinStop stop;
    Outcome outcome;
    std::atomic<bool> ended{false};
    std::thread join([&] {
        const JoinStop::OnThisThread registered(stop);
        try {
            JoinJob(target, sources, progress, SystemFileLayer(), &stop);
        } catch (const JoinStopped& stopped) {
            outcome = {true, stopped.TargetRemoved()};
        } catch (...) {
        }
        ended.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!due() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The join waits in its call by now, or soon: every ask breaks it off if it is there.
    while (!ended.load() && std::chrono::steady_clock::now() < deadline) {
        stop.Ask();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended.load()) {
        ADD_FAILURE() << "the stop did not break off the waiting call";
        release();
    }
    join.join();
    return outcome;
}

}  // namespace kettwerk::testing

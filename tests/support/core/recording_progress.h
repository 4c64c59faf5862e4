#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "join_progress.h"

namespace kettwerk::testing {

// Records every progress call as one line ("mark 0", "show Bearbeitet: /x", "repaint") in the order of the calls,
// and the shares (done, total) in theirs.
class RecordingProgress : public JoinProgress {
public:
    void MarkSource(std::size_t index) override { calls.push_back("mark " + std::to_string(index)); }
    void ShowProgress(std::u16string_view text) override;
    void RepaintNow() override { calls.push_back("repaint"); }
    // Shares go into a list of their own: most tests look at what the user reads.
    void ShowShare(std::uint64_t done, std::uint64_t total) override { shares.emplace_back(done, total); }

    std::vector<std::string> calls;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shares;
};

}  // namespace kettwerk::testing

#pragma once

#include <string>
#include <vector>

#include "join_progress.h"

namespace kettwerk::testing {

// Records every progress call as one line ("mark 0", "show Bearbeitet: /x", "repaint") in the order of the calls.
class RecordingProgress : public JoinProgress {
public:
    void MarkSource(std::size_t index) override { calls.push_back("mark " + std::to_string(index)); }
    void ShowProgress(std::u16string_view text) override;
    void RepaintNow() override { calls.push_back("repaint"); }

    std::vector<std::string> calls;
};

}  // namespace kettwerk::testing

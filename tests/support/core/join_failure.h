#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "failing_file_layer.h"
#include "io_codes.h"
#include "join_error.h"
#include "join_job.h"
#include "recording_progress.h"
#include "temp_dir.h"
#include "utf.h"

namespace kettwerk::testing {

// Runs the join and hands back the JoinError it ended with, or nullopt when it finished.
inline std::optional<JoinError> JoinFailure(std::u16string_view target, const SourceList& sources,
                                            JoinProgress& progress, FileLayer& files = SystemFileLayer()) {
    try {
        JoinJob(target, sources, progress, files);
    } catch (const JoinError& error) {
        return error;
    }
    return std::nullopt;
}

inline std::optional<JoinError> JoinFailure(std::u16string_view target, const SourceList& sources,
                                            FileLayer& files = SystemFileLayer()) {
    RecordingProgress ignored;
    return JoinFailure(target, sources, ignored, files);
}

// The system's files for a join that reads its own target if the guard against that breaks: the layer's 64th
// write fails as on a full disk, so that such a regression fails at once (the code is not the expected one)
// instead of growing the target until the disk is full.
inline FailingFileLayer TargetReadBackStopsEarly() {
    return FailingFileLayer({FileOperation::kWrite, 64, codes::kDiskFull});
}

// How a join ended, for messages: "finished" or "code 5, path /x".
inline std::string Outcome(const std::optional<JoinError>& error) {
    return error ? "code " + std::to_string(error->Code()) + ", path " + Utf8ForDisplay(error->Path()) : "finished";
}

// A path the system cannot take unchanged fails as target and as source with code 123, naming the path whole.
inline void ExpectInvalidNameAsTargetAndSource(const std::u16string& bad, const TempDir& dir) {
    const auto asTarget = JoinFailure(bad, {});
    ASSERT_TRUE(asTarget);
    EXPECT_EQ(asTarget->Code(), 123);
    const auto asSource = JoinFailure(dir.U16("ziel"), {bad});
    ASSERT_TRUE(asSource);
    EXPECT_EQ(asSource->Code(), 123);
    EXPECT_EQ(asSource->Path(), bad);
}

}  // namespace kettwerk::testing

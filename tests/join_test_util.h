#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "join_error.h"
#include "join_job.h"
#include "recording_progress.h"
#include "temp_dir.h"
#include "utf.h"

namespace kettwerk::testing {

// Runs the join and hands back the JoinError it ended with, or nullopt when it finished.
inline std::optional<JoinError> JoinFailure(std::u16string_view target, const SourceList& sources,
                                            JoinProgress& progress) {
    try {
        JoinJob(target, sources, progress);
    } catch (const JoinError& error) {
        return error;
    }
    return std::nullopt;
}

inline std::optional<JoinError> JoinFailure(std::u16string_view target, const SourceList& sources) {
    RecordingProgress ignored;
    return JoinFailure(target, sources, ignored);
}

}  // namespace kettwerk::testing

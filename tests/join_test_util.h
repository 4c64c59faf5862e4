#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "join_error.h"
#include "join_job.h"
#if !defined(_WIN32)
#include "posix_file_layer.h"
#include "small_tmpfs.h"
#endif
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

#if defined(_WIN32)
// Windows copies one way only, through the join's buffer.
enum class CopyMethod { kReadWrite };
inline FileLayer& LayerFor(CopyMethod) {
    return SystemFileLayer();
}
inline const auto kEveryCopyMethod = ::testing::Values(CopyMethod::kReadWrite);
#else
// The file layer forced to copy one way, for tests that must hold on each of them.
inline FileLayer& LayerFor(CopyMethod method) {
    static const auto copyFileRange = MakePosixFileLayer(CopyMethod::kCopyFileRange);
    static const auto sendFile = MakePosixFileLayer(CopyMethod::kSendFile);
    static const auto readWrite = MakePosixFileLayer(CopyMethod::kReadWrite);
    return method == CopyMethod::kCopyFileRange ? *copyFileRange
           : method == CopyMethod::kSendFile    ? *sendFile
                                                : *readWrite;
}
inline const auto kEveryCopyMethod =
    ::testing::Values(CopyMethod::kCopyFileRange, CopyMethod::kSendFile, CopyMethod::kReadWrite);
#endif

inline std::string CopyMethodName(CopyMethod method) {
#if !defined(_WIN32)
    if (method == CopyMethod::kCopyFileRange) {
        return "CopyFileRange";
    }
    if (method == CopyMethod::kSendFile) {
        return "SendFile";
    }
#endif
    return method == CopyMethod::kReadWrite ? "ReadWrite" : "?";
}

}  // namespace kettwerk::testing

#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "io_codes.h"

namespace kettwerk {

// The failure that ends a join: which code, which file, and the sentence the user reads.
class JoinError : public std::runtime_error {
public:
    // The message is made from code and path by IoErrorMessage.
    JoinError(IoCode code, std::u16string_view path);
    // For refusals that no file operation reported, with a message of their own.
    JoinError(IoCode code, std::u16string_view path, std::u16string message);

    IoCode Code() const noexcept { return code_; }
    const std::u16string& Path() const noexcept { return path_; }
    const std::u16string& Message() const noexcept { return message_; }

private:
    IoCode code_;
    std::u16string path_;
    std::u16string message_;
};

// How a join that was asked to stop ends: neither a failure nor "Fertig!". Says whether the target was removed,
// or whether it was the check of a whole target against its checksum that was stopped (the target kept).
class JoinStopped : public std::exception {
public:
    explicit JoinStopped(bool targetRemoved, bool checkStopped = false)
        : targetRemoved_(targetRemoved), checkStopped_(checkStopped) {}
    bool TargetRemoved() const noexcept { return targetRemoved_; }
    bool CheckStopped() const noexcept { return checkStopped_; }
    const char* what() const noexcept override { return "join stopped"; }

private:
    bool targetRemoved_;
    bool checkStopped_;
};

// Code of the refusal to join a file into itself. It is no Windows system error number (those are never
// negative), so it cannot be mistaken for one.
inline constexpr IoCode kTargetIsSourceCode = -1;

// The refusal raised before the target is emptied when it is also one of the sources.
JoinError TargetIsSourceError(std::u16string_view target);

// Codes of a join whose bytes are not what a checksum file says: the whole target's, or a part's. Negative too.
inline constexpr IoCode kChecksumMismatchCode = -2;
inline constexpr IoCode kPartDamagedCode = -3;

}  // namespace kettwerk

#pragma once

#include <cstdint>

namespace kettwerk {

// The outcome of one file operation: 0, or the Windows system error number of the failure, whatever the
// platform (the POSIX file layer translates errno), or one of the few numbers the file layer assigns itself.
using IoCode = std::int32_t;
inline constexpr IoCode kIoOk = 0;

namespace codes {
inline constexpr IoCode kFileNotFound = 2;
inline constexpr IoCode kPathNotFound = 3;
inline constexpr IoCode kTooManyOpenFiles = 4;
inline constexpr IoCode kAccessDenied = 5;
inline constexpr IoCode kInvalidHandle = 6;
inline constexpr IoCode kReadPastEnd = 100;  // file layer: a read demanded more bytes than were left
inline constexpr IoCode kShortWrite = 101;   // file layer: a write stored fewer bytes than it was given
inline constexpr IoCode kBadNumber = 106;    // file layer: a number in text input was not valid
inline constexpr IoCode kDiskFull = 112;
inline constexpr IoCode kInvalidName = 123;
}  // namespace codes

}  // namespace kettwerk

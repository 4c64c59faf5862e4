#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kettwerk {

// Error codes are Windows system error numbers on every platform (the POSIX file layer translates errno), plus
// the few numbers the file layer assigns itself.
namespace codes {
inline constexpr std::int32_t kFileNotFound = 2;
inline constexpr std::int32_t kPathNotFound = 3;
inline constexpr std::int32_t kTooManyOpenFiles = 4;
inline constexpr std::int32_t kAccessDenied = 5;
inline constexpr std::int32_t kInvalidHandle = 6;
inline constexpr std::int32_t kReadPastEnd = 100;  // file layer: a read demanded more bytes than were left
inline constexpr std::int32_t kShortWrite = 101;   // file layer: a write stored fewer bytes than it was given
inline constexpr std::int32_t kBadNumber = 106;    // file layer: a number in text input was not valid
inline constexpr std::int32_t kDiskFull = 112;
inline constexpr std::int32_t kInvalidName = 123;
}  // namespace codes

// The German sentence for a failed file operation, without a final full stop (the error display adds it).
// Only the text for code 3 names the path; it is inserted character for character, never read as a format.
std::u16string IoErrorMessage(std::int32_t code, std::u16string_view path);

}  // namespace kettwerk

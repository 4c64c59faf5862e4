#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "checksum_list.h"

namespace kettwerk {

// A checksum computed over bytes as they come, by the fastest means the system has: the CPU's hash instructions
// through the system's library for SHA and MD5 (libcrypto, or Windows' CNG), zlib for CRC-32.
class Hasher {
public:
    virtual ~Hasher() = default;
    virtual void Add(std::span<const std::byte> bytes) = 0;
    // The sum of everything added, in lower-case hex; once, at the end.
    virtual std::string Hex() = 0;
};

// Throws std::runtime_error when the system's library cannot make one (none of the kinds is ever missing where
// the program runs).
std::unique_ptr<Hasher> MakeHasher(HashKind kind);

// The system's part (hasher_{posix,win32}.cpp): SHA and MD5.
std::unique_ptr<Hasher> MakeSystemHasher(HashKind kind);

// Bytes as lower-case hex.
std::string HexOf(std::span<const unsigned char> bytes);

}  // namespace kettwerk

/*
 * Makes the hasher for a checksum kind: CRC-32 is computed here through zlib, every other kind
 * goes to MakeSystemHasher. A hasher carries its running state from one Add to the next, so the
 * bytes may come in blocks of any size, and HexOf turns the final sum into text.
 */
#include "hasher.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace kettwerk {
namespace {

class Crc32 final : public Hasher {
public:
    void Add(std::span<const std::byte> bytes) override {
        // zlib takes at most what an unsigned int counts per call.
        while (!bytes.empty()) {
            const std::size_t step = std::min<std::size_t>(bytes.size(), UINT_MAX);
            crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(step));
            bytes = bytes.subspan(step);
        }
    }
    std::string Hex() override {
        // Highest byte first and all four of them, so leading zeros stay: a sum of 0xabcd gives
        // "0000abcd".
        const std::array<unsigned char, 4> big{static_cast<unsigned char>(crc_ >> 24),
                                               static_cast<unsigned char>(crc_ >> 16),
                                               static_cast<unsigned char>(crc_ >> 8), static_cast<unsigned char>(crc_)};
        return HexOf(big);
    }

private:
    uLong crc_ = crc32(0, nullptr, 0);
};

}  // namespace

std::unique_ptr<Hasher> MakeHasher(HashKind kind) {
    if (kind == HashKind::kCrc32) {
        return std::make_unique<Crc32>();
    }
    return MakeSystemHasher(kind);
}

std::string HexOf(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // High half first: 0x0f becomes "0f".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

}  // namespace kettwerk

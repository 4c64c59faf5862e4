/*
 * Computes MD5, SHA-1 and SHA-256 through CNG. Each CngHasher opens a provider for its algorithm,
 * asks it for the sum's length and creates a hash object on it; Add feeds that object and Hex
 * finishes it into a buffer of that length.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <stdexcept>
#include <vector>

#include "hasher.h"

namespace kettwerk {
namespace {

// Windows' own CNG, which uses the CPU's SHA instructions where it has them.
class CngHasher final : public Hasher {
public:
    explicit CngHasher(LPCWSTR algorithm) {
        DWORD length = 0, got = 0;
        if (BCryptOpenAlgorithmProvider(&algorithm_, algorithm, nullptr, 0) != 0 ||
            BCryptGetProperty(algorithm_, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &got,
                              0) != 0 ||
            BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) != 0) {
            // The destructor does not run when the constructor throws. Both handles start as null,
            // so Free releases just what was opened before the failing step.
            Free();
            throw std::runtime_error("no checksum context");
        }
        sum_.resize(length);
    }
    ~CngHasher() override { Free(); }
    CngHasher(const CngHasher&) = delete;
    CngHasher& operator=(const CngHasher&) = delete;

    void Add(std::span<const std::byte> bytes) override {
        while (!bytes.empty()) {
            // CNG takes the length as a 32-bit ULONG, so a larger span goes in pieces of at most 1
            // GiB: 2.5 GiB take three calls, the last with 0.5 GiB.
            const std::size_t step = std::min<std::size_t>(bytes.size(), ULONG{0x40000000});
            BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<std::byte*>(bytes.data())),
                           static_cast<ULONG>(step), 0);
            bytes = bytes.subspan(step);
        }
    }
    std::string Hex() override {
        BCryptFinishHash(hash_, sum_.data(), static_cast<ULONG>(sum_.size()), 0);
        return HexOf(sum_);
    }

private:
    void Free() {
        // The hash object goes before the provider it was created on.
        if (hash_) {
            BCryptDestroyHash(hash_);
        }
        if (algorithm_) {
            BCryptCloseAlgorithmProvider(algorithm_, 0);
        }
    }

    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    std::vector<unsigned char> sum_;
};

}  // namespace

std::unique_ptr<Hasher> MakeSystemHasher(HashKind kind) {
    switch (kind) {
        case HashKind::kMd5:
            return std::make_unique<CngHasher>(BCRYPT_MD5_ALGORITHM);
        case HashKind::kSha1:
            return std::make_unique<CngHasher>(BCRYPT_SHA1_ALGORITHM);
        case HashKind::kSha256:
            return std::make_unique<CngHasher>(BCRYPT_SHA256_ALGORITHM);
        case HashKind::kCrc32:
            break;
    }
    throw std::runtime_error("no such checksum");
}

}  // namespace kettwerk

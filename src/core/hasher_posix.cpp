#include <openssl/evp.h>

#include <stdexcept>

#include "hasher.h"

namespace kettwerk {
namespace {

// libcrypto's EVP interface, which uses the CPU's SHA instructions where it has them.
class EvpHasher final : public Hasher {
public:
    explicit EvpHasher(const EVP_MD* method) : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_, method, nullptr) != 1) {
            EVP_MD_CTX_free(context_);
            throw std::runtime_error("no checksum context");
        }
    }
    ~EvpHasher() override { EVP_MD_CTX_free(context_); }
    EvpHasher(const EvpHasher&) = delete;
    EvpHasher& operator=(const EvpHasher&) = delete;

    void Add(std::span<const std::byte> bytes) override { EVP_DigestUpdate(context_, bytes.data(), bytes.size()); }
    std::string Hex() override {
        unsigned char sum[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, sum, &size);
        return HexOf(std::span(sum, size));
    }

private:
    EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Hasher> MakeSystemHasher(HashKind kind) {
    switch (kind) {
        case HashKind::kMd5:
            return std::make_unique<EvpHasher>(EVP_md5());
        case HashKind::kSha1:
            return std::make_unique<EvpHasher>(EVP_sha1());
        case HashKind::kSha256:
            return std::make_unique<EvpHasher>(EVP_sha256());
        case HashKind::kCrc32:
            break;
    }
    throw std::runtime_error("no such checksum");
}

}  // namespace kettwerk

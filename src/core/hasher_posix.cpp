/*
 * Computes MD5, SHA-1 and SHA-256 through libcrypto, whose functions are looked up at run time
 * instead of being linked. MakeSystemHasher first gets the function table from LoadCrypto, then
 * picks the digest and hands both to an EvpHasher. Each hasher owns one digest context, while the
 * table is shared between hashers for the rest of the process.
 */
#include <dlfcn.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "hasher.h"

namespace kettwerk {
namespace {

// libcrypto, loaded when a join first has a checksum to compute: a join without one, and the program's start,
// load nothing more than before (libcrypto is a large library, and every start would pay for its relocation).
struct Crypto {
    EVP_MD_CTX* (*newContext)();
    void (*freeContext)(EVP_MD_CTX*);
    int (*init)(EVP_MD_CTX*, const EVP_MD*, ENGINE*);
    int (*update)(EVP_MD_CTX*, const void*, size_t);
    int (*finish)(EVP_MD_CTX*, unsigned char*, unsigned int*);
    const EVP_MD* (*md5)();
    const EVP_MD* (*sha1)();
    const EVP_MD* (*sha256)();
};

// Stores the symbol's address in a field of Crypto, from which T is deduced; false when the
// library has no such symbol.
template <typename T>
bool Find(void* library, const char* name, T& function) {
    function = reinterpret_cast<T>(dlsym(library, name));
    return function != nullptr;
}

const Crypto& LoadCrypto() {
    // Runs once, even when several threads get here together. If the lambda throws, the static
    // stays uninitialised and the next call tries again. The library stays open, since the
    // pointers in the table lead into it.
    static const Crypto crypto = [] {
        void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        Crypto c{};
        if (!library || !Find(library, "EVP_MD_CTX_new", c.newContext) ||
            !Find(library, "EVP_MD_CTX_free", c.freeContext) || !Find(library, "EVP_DigestInit_ex", c.init) ||
            !Find(library, "EVP_DigestUpdate", c.update) || !Find(library, "EVP_DigestFinal_ex", c.finish) ||
            !Find(library, "EVP_md5", c.md5) || !Find(library, "EVP_sha1", c.sha1) ||
            !Find(library, "EVP_sha256", c.sha256)) {
            throw std::runtime_error("libcrypto.so.3 cannot be loaded");
        }
        return c;
    }();
    return crypto;
}

// libcrypto's EVP interface, which uses the CPU's SHA instructions where it has them.
class EvpHasher final : public Hasher {
public:
    EvpHasher(const Crypto& crypto, const EVP_MD* method) : crypto_(crypto), context_(crypto.newContext()) {
        if (!context_ || crypto_.init(context_, method, nullptr) != 1) {
            // A constructor that throws gets no destructor call, so the context is freed here;
            // EVP_MD_CTX_free accepts null.
            crypto_.freeContext(context_);
            throw std::runtime_error("no checksum context");
        }
    }
    ~EvpHasher() override { crypto_.freeContext(context_); }
    EvpHasher(const EvpHasher&) = delete;
    EvpHasher& operator=(const EvpHasher&) = delete;

    void Add(std::span<const std::byte> bytes) override { crypto_.update(context_, bytes.data(), bytes.size()); }
    std::string Hex() override {
        unsigned char sum[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        crypto_.finish(context_, sum, &size);
        // Only the bytes the digest filled: 16 for MD5 give 32 digits, 32 for SHA-256 give 64.
        return HexOf(std::span(sum, size));
    }

private:
    const Crypto& crypto_;
    EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Hasher> MakeSystemHasher(HashKind kind) {
    const Crypto& crypto = LoadCrypto();
    switch (kind) {
        case HashKind::kMd5:
            return std::make_unique<EvpHasher>(crypto, crypto.md5());
        case HashKind::kSha1:
            return std::make_unique<EvpHasher>(crypto, crypto.sha1());
        case HashKind::kSha256:
            return std::make_unique<EvpHasher>(crypto, crypto.sha256());
        case HashKind::kCrc32:
            break;
    }
    throw std::runtime_error("no such checksum");
}

}  // namespace kettwerk

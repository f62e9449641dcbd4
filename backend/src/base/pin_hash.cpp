/*
 * Makes and checks salted hashes of secrets, stored as text. `hash_new_secret` draws a salt and
 * derives the hash with PBKDF2 over SHA-256; the result carries its scheme and iteration count, so
 * `verify_secret` can repeat the same work later even if the default count has changed.
 * `verify_secret` also accepts a bare salted SHA-256 in hex. Failures to draw random bytes or to
 * derive a hash come back as errors from the functions that create hashes, and as no match from
 * `verify_secret`.
 */
#include "base/pin_hash.hpp"

#include "base/crypto.hpp"
#include "base/uuid_text.hpp"

#include <array>
#include <charconv>
#include <vector>

namespace tb::pin_hash {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string to_hex(const unsigned char* p, std::size_t n) {
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 0x0f];
    }
    return out;
}

// Lower case only, as `to_hex` writes it: the comparison is by bytes, so upper case could not
// match. Empty text passes, so the caller tests the length.
bool is_lower_hex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Bounds on an iteration count read back from storage, so a damaged row can
// neither skip the work nor stall the process.
constexpr long kMinStoredIterations = 1;
constexpr long kMaxStoredIterations = 10'000'000;

}  // namespace

Result<std::string> random_hex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (!crypto::random_bytes(b.data(), b.size()))
        return AppError::other("The secure random source is not available");
    return to_hex(b.data(), b.size());
}

Result<std::string> new_salt() {
    // The salt is the UUID's text, and the characters of that text, not these 16 bytes, go into
    // the hash.
    std::array<unsigned char, 16> b{};
    if (!crypto::random_bytes(b.data(), b.size()))
        return AppError::other("The secure random source is not available");
    return uuid_text::v4_from_bytes(b);
}

Result<std::string> hash_secret(std::string_view secret, std::string_view salt, int iterations) {
    unsigned char out[32];
    crypto::open();
    if (crypto::PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, crypto::EVP_sha256(), sizeof out, out) != 1)
        return AppError::other("Could not hash the secret");
    // The parts are joined by "$", the last being 32 bytes as 64 hex digits. `verify_secret`
    // relies on this exact layout.
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + to_hex(out, sizeof out);
}

Result<Stored> hash_new_secret(std::string_view secret) {
    TB_TRY(auto salt, new_salt());
    TB_TRY(auto hash, hash_secret(secret, salt));
    return Stored{std::move(salt), std::move(hash)};
}

std::string salted_sha256_hex(std::string_view value, std::string_view salt) {
    unsigned char md[SHA256_DIGEST_LENGTH];
    crypto::open();
    EVP_MD_CTX* ctx = crypto::EVP_MD_CTX_new();
    crypto::EVP_DigestInit_ex(ctx, crypto::EVP_sha256(), nullptr);
    crypto::EVP_DigestUpdate(ctx, salt.data(), salt.size());
    crypto::EVP_DigestUpdate(ctx, value.data(), value.size());
    unsigned int len = 0;
    crypto::EVP_DigestFinal_ex(ctx, md, &len);
    crypto::EVP_MD_CTX_free(ctx);
    return to_hex(md, len);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // The comparison reads `a.size()` bytes from both, so unequal lengths must not reach it.
    if (a.size() != b.size()) return false;
    return crypto::equal_in_constant_time(a.data(), b.data(), a.size());
}

Check verify_secret(std::string_view secret, std::string_view salt, std::string_view stored) {
    std::string prefix = std::string(kScheme) + "$";
    if (stored.starts_with(prefix)) {
        std::string_view rest = stored.substr(prefix.size());
        auto dollar = rest.find('$');
        if (dollar == std::string_view::npos) return {};
        long iterations = 0;
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + dollar, iterations);
        // The number must fill the whole field: "1000x" parses as 1000 but stops short of the "$"
        // and is refused.
        if (ec != std::errc() || p != rest.data() + dollar) return {};
        if (iterations < kMinStoredIterations || iterations > kMaxStoredIterations) return {};
        auto computed = hash_secret(secret, salt, static_cast<int>(iterations));
        if (!computed.ok()) return {};
        // The whole text is compared, scheme and count included, so a count written with leading
        // zeros does not match even for the right secret.
        bool match = constant_time_equal(*computed, stored);
        // The second value is set only on a match made with fewer than `kIterations` iterations.
        return {match, match && iterations < kIterations};
    }
    if (stored.size() == 64 && is_lower_hex(stored)) {
        bool match = constant_time_equal(salted_sha256_hex(secret, salt), stored);
        // In this form every match sets the second value too, as there is no iteration count to
        // weigh.
        return {match, match};
    }
    return {};
}

}  // namespace tb::pin_hash

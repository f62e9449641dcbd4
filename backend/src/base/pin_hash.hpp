#pragma once
// Slow salted hashes for the master PIN and the firm's access tokens.
//
// Secrets are stored only as PBKDF2-HMAC-SHA256 with a random salt:
//   salt   a version-4 UUID from the secure source, as its 36-character text
//   hash   "pbkdf2-sha256$<iterations>$<64 lower-case hex digits>"
// Older databases hold a single pass of SHA-256 over salt + secret as bare
// 64 hex digits; those still verify, and `Check::needs_rehash` tells the
// caller to store the slow form instead.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::pin_hash {

inline constexpr int kIterations = 600000;
inline constexpr std::string_view kScheme = "pbkdf2-sha256";

// A fresh random salt (a version-4 UUID's text) from the operating system's
// secure source; fails rather than fall back.
Result<std::string> new_salt();
// Random bytes as lower-case hex (the secure source; fails rather than fall back).
Result<std::string> random_hex(std::size_t bytes);

// The stored hash text of `secret` with `salt` at `iterations`.
Result<std::string> hash_secret(std::string_view secret, std::string_view salt, int iterations = kIterations);

// A fresh salt and the hash of `secret` with it.
struct Stored {
    std::string salt;
    std::string hash;
};
Result<Stored> hash_new_secret(std::string_view secret);

struct Check {
    bool match = false;
    // The stored form is older or weaker than the current one.
    bool needs_rehash = false;
};
// Compares in constant time. A stored text of neither form never matches.
Check verify_secret(std::string_view secret, std::string_view salt, std::string_view stored);

// The older form: SHA-256 over the salt's bytes then the value's, as hex.
std::string salted_sha256_hex(std::string_view value, std::string_view salt);

// Equal length and equal bytes, in time that depends only on the length.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace tb::pin_hash

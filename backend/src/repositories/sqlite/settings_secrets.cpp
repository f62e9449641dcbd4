/*
 * Seals and opens short secrets with AES-256-GCM under one key file per user. Sealing finds or
 * creates the key, encrypts under a fresh random nonce and packs nonce, cipher text and tag into
 * prefixed base64; opening takes that apart in the same order and answers text only once the tag
 * has matched. Keys are cached in memory by file path, and a mutex covers the cache and the file
 * work of this process.
 */
#include "repositories/sqlite/settings_secrets.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/crypto.hpp"

namespace tb::repo::secrets {
namespace {

// The prefix alone tells a sealed value from a plain one. Changing it would make stored values
// read as plain text.
constexpr std::string_view kPrefix = "tbp1:";
// 32 bytes is the AES-256 key size, 12 the nonce length GCM uses by default, so no call sets it,
// and 16 the full GCM tag. Stored values are cut apart by these lengths.
constexpr std::size_t kKeyLen = 32, kNonceLen = 12, kTagLen = 16;

// None without a configuration folder or a full home path: the key is never
// made relative to wherever the program was started.
std::optional<std::filesystem::path> key_file() {
    // An empty XDG_CONFIG_HOME counts as unset and falls through to HOME.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::path(home).is_absolute())
        base = std::filesystem::path(home) / ".config";
    else return std::nullopt;
    return base / "tollbrae" / "token.key";
}

std::mutex key_mutex;
// Keyed by path because `key_file` reads the environment on each call: another home folder gets
// its own key.
std::map<std::string, std::string> key_cache;  // key file -> raw key

std::optional<std::string> read_key(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string k((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file of any other length counts as no key.
    if (k.size() != kKeyLen) return std::nullopt;
    return k;
}

// The key, created with owner-only permissions when `create` and missing.
Result<std::optional<std::string>> load_key(bool create) {
    // Held through lookup, reading and creation, so two threads sealing for the first time cannot
    // each make a key and leave one token under a lost one.
    std::lock_guard lk(key_mutex);
    const auto where = key_file();
    if (!where) {
        if (!create) return std::optional<std::string>{};
        return AppError::validation("The sign-in key has no folder: no home folder is known (HOME is not set to a "
                                    "full path)");
    }
    const std::filesystem::path& file = *where;
    if (auto it = key_cache.find(file.string()); it != key_cache.end()) return std::optional<std::string>(it->second);
    if (auto k = read_key(file)) {
        key_cache[file.string()] = *k;
        return k;
    }
    // Opening stops here: a newly made key could not open anything sealed before.
    if (!create) return std::optional<std::string>{};
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return AppError::io(ec.message());
    std::string k(kKeyLen, '\0');
    if (!crypto::random_bytes(k.data(), kKeyLen))
        return AppError::other("Could not make a token key");
    // The key is written under a working name in the same folder and then renamed, so the final
    // name does not show a half-written key.
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return AppError::io("Could not write " + tmp.string());
        ::chmod(tmp.c_str(), 0600);
        out.write(k.data(), static_cast<std::streamsize>(k.size()));
        if (!out) return AppError::io("Could not write " + tmp.string());
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) return AppError::io(ec.message());
    // Cached only after the rename worked, so no token is sealed under a key that failed to reach
    // its file.
    key_cache[file.string()] = k;
    return std::optional<std::string>(k);
}

std::string b64_encode(const std::string& raw) {
    crypto::open();
    // Base64 turns each started group of 3 bytes into 4 characters: 28 bytes need 40.
    // `EVP_EncodeBlock` also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((raw.size() + 2) / 3), '\0');
    int n = crypto::EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> b64_decode(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    crypto::open();
    std::string out(3 * text.size() / 4, '\0');
    int n = crypto::EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t len = static_cast<std::size_t>(n);
    // `EVP_DecodeBlock` counts padding as zero bytes, so these must come off: 40 characters ending
    // in "==" decode to 30 bytes, of which 28 are real. Left on, they would shift the tag, which
    // is cut from the end.
    if (text.ends_with("==")) len -= 2;
    else if (text.ends_with("=")) len -= 1;
    out.resize(len);
    return out;
}

// Lets `Ctx` release the cipher context on each early return.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { crypto::EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

}  // namespace

bool is_protected(std::string_view value) { return value.starts_with(kPrefix); }

Result<std::string> protect(std::string_view plain) {
    if (plain.empty()) return std::string();
    TB_TRY(auto key, load_key(true));
    if (!key) return AppError::other("Could not make a token key");
    // A nonce must not repeat under the same key in GCM, so each call draws a new one. Sealing the
    // same token twice therefore gives different text.
    std::string nonce(kNonceLen, '\0');
    if (!crypto::random_bytes(nonce.data(), kNonceLen))
        return AppError::other("Could not protect the token");
    crypto::open();
    Ctx ctx(crypto::EVP_CIPHER_CTX_new());
    std::string cipher(plain.size() + kTagLen, '\0');
    int len = 0, fin = 0;
    auto u = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
    if (!ctx || crypto::EVP_EncryptInit_ex(ctx.get(), crypto::EVP_aes_256_gcm(), nullptr, u(*key), u(nonce)) != 1 ||
        crypto::EVP_EncryptUpdate(ctx.get(), u(cipher), &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        crypto::EVP_EncryptFinal_ex(ctx.get(), u(cipher) + len, &fin) != 1)
        return AppError::other("Could not protect the token");
    // GCM has the tag ready only after `EVP_EncryptFinal_ex`, so it is fetched here.
    std::string tag(kTagLen, '\0');
    if (crypto::EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), u(tag)) != 1)
        return AppError::other("Could not protect the token");
    cipher.resize(static_cast<std::size_t>(len + fin));
    // A 20-byte token becomes 12 + 20 + 16 = 48 bytes, then 64 base64 characters, 69 with the
    // prefix.
    return std::string(kPrefix) + b64_encode(nonce + cipher + tag);
}

std::optional<std::string> unprotect(std::string_view stored) {
    if (!is_protected(stored)) return std::string(stored);
    auto raw = b64_decode(stored.substr(kPrefix.size()));
    // 28 bytes is the least a sealed value can hold, nonce and tag around an empty cipher text.
    // The check also keeps the subtraction for the cipher length below from wrapping.
    if (!raw || raw->size() < kNonceLen + kTagLen) return std::nullopt;
    auto key = load_key(false);
    if (!key.ok() || !key.value()) return std::nullopt;
    std::string k = *key.value();
    std::string nonce = raw->substr(0, kNonceLen);
    std::string tag = raw->substr(raw->size() - kTagLen);
    std::string cipher = raw->substr(kNonceLen, raw->size() - kNonceLen - kTagLen);
    std::string plain(cipher.size() + 16, '\0');
    auto u = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
    crypto::open();
    Ctx ctx(crypto::EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    // The tag is set before `EVP_DecryptFinal_ex`, which compares it. Until that succeeds, `plain`
    // holds unverified bytes, so a failure at any step answers nothing.
    if (!ctx || crypto::EVP_DecryptInit_ex(ctx.get(), crypto::EVP_aes_256_gcm(), nullptr, u(k), u(nonce)) != 1 ||
        crypto::EVP_DecryptUpdate(ctx.get(), u(plain), &len, u(cipher), static_cast<int>(cipher.size())) != 1 ||
        crypto::EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), u(tag)) != 1 ||
        crypto::EVP_DecryptFinal_ex(ctx.get(), u(plain) + len, &fin) != 1)
        return std::nullopt;
    plain.resize(static_cast<std::size_t>(len + fin));
    return plain;
}

}  // namespace tb::repo::secrets

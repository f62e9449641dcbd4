#pragma once
// What the program asks of OpenSSL's libcrypto (hashes, key derivation,
// AES-GCM, base64), and the secure random source.
//
// libcrypto is opened the first time one of its functions is wanted rather
// than linked into the program (see base/shared_library.hpp): it is several
// megabytes of code to map and relocate, and with it came libzip's and
// libxlsxwriter's own needs, at every start of every process, `tollbrae call`
// reading one matter included, which uses none of it. Random bytes come from
// the kernel (getrandom), as libcrypto's own generator is seeded from.
//
// A caller calls `crypto::open()` and then the functions through the
// pointers here, named as in OpenSSL's headers: `crypto::EVP_sha256()`.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstddef>

namespace tb::crypto {

#define TB_CRYPTO_FUNCTIONS(X)                                                                                   \
    X(EVP_EncodeBlock) X(EVP_DecodeBlock) X(PKCS5_PBKDF2_HMAC) X(EVP_sha256) X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) \
    X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_DigestFinal_ex) X(SHA256) X(EVP_aes_256_gcm)                  \
    X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_ctrl) X(EVP_EncryptInit_ex) X(EVP_EncryptUpdate) \
    X(EVP_EncryptFinal_ex) X(EVP_DecryptInit_ex) X(EVP_DecryptUpdate) X(EVP_DecryptFinal_ex)
#define TB_CRYPTO_DECLARE(name) extern decltype(&::name) name;
TB_CRYPTO_FUNCTIONS(TB_CRYPTO_DECLARE)
#undef TB_CRYPTO_DECLARE

// Opens libcrypto once and points the functions above at it. The library is
// one of the program's installed dependencies: where it cannot be opened the
// program stops with the reason, as it would have at its start had it been
// linked.
void open();

// Fills `out` with `n` bytes from the kernel's random source; false when it
// is not available.
bool random_bytes(void* out, std::size_t n);

// Whether the two buffers of `n` bytes are equal, in a time that does not
// depend on where they differ.
bool equal_in_constant_time(const void* a, const void* b, std::size_t n);

}  // namespace tb::crypto

/*
 * Binds libcrypto's functions to pointers on first use; the random bytes and the comparison work
 * without it. The pointers are null until `open()` has run, so it must come before any call
 * through them. A failed load or bind aborts the process, so `open()` reports no error.
 */
#include "base/crypto.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/shared_library.hpp"

namespace tb::crypto {

#define TB_CRYPTO_DEFINE(name) decltype(&::name) name = nullptr;
TB_CRYPTO_FUNCTIONS(TB_CRYPTO_DEFINE)
#undef TB_CRYPTO_DEFINE

namespace {
constexpr const char* kLibrary = "libcrypto.so.3";

[[noreturn]] void stop(const AppError& e) {
    std::fprintf(stderr, "[crypto] %s\n", e.message().c_str());
    std::abort();
}
}  // namespace

void open() {
    static std::once_flag once;
    // Threads arriving during the binding wait here until it is done.
    std::call_once(once, [] {
        auto handle = dynlib::open_library(kLibrary);
        if (!handle.ok()) stop(handle.error());
#define TB_BIND(name) \
    if (auto bound = dynlib::bind_function(handle.value(), kLibrary, #name, name); !bound.ok()) stop(bound.error());
        TB_CRYPTO_FUNCTIONS(TB_BIND)
#undef TB_BIND
    });
}

bool random_bytes(void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        const ssize_t got = ::getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A call may give fewer bytes than asked: with 300 wanted and 256 given, the next asks for
        // 44.
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool equal_in_constant_time(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const volatile unsigned char*>(a);
    const auto* y = static_cast<const volatile unsigned char*>(b);
    unsigned char diff = 0;
    // Differences gather in `diff` with no early exit, and volatile keeps every read in place.
    for (std::size_t i = 0; i < n; ++i) diff = static_cast<unsigned char>(diff | (x[i] ^ y[i]));
    return diff == 0;
}

}  // namespace tb::crypto

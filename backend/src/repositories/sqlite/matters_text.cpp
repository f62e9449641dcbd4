#include "repositories/sqlite/matters_text.hpp"

#include <cstdint>

namespace tb::repo {

namespace {

bool is_ws(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the character starting at `i`; answers its length (1 for a byte
// that does not start a valid sequence, which is then never white space).
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        out = 0xFFFD;
        return 1;
    }
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            out = 0xFFFD;
            return 1;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    out = c;
    return n;
}

}  // namespace

std::string_view trim_unicode_ws(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        char32_t c = 0;
        std::size_t n = decode_at(s, start, c);
        if (!is_ws(c)) break;
        start += n;
    }
    // Walk forward to find the end of the last non-space character.
    std::size_t end = start;
    std::size_t i = start;
    while (i < s.size()) {
        char32_t c = 0;
        std::size_t n = decode_at(s, i, c);
        i += n;
        if (!is_ws(c)) end = i;
    }
    return s.substr(start, end - start);
}

}  // namespace tb::repo

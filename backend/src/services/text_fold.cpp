/*
 * Lowercases text in two ways: lower_unicode decodes UTF-8 one character at a time, maps the code
 * point and encodes it again, while lower_ascii changes the bytes A to Z alone. The mapping is
 * arithmetic on fixed ranges, without a locale, and a character outside them stays as it is.
 */
#include "services/text_fold.hpp"

#include <cstdint>

namespace tb::text {

namespace {

char32_t lower_cp(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;              // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {                                          // Latin Extended-A
        // These two go before the parity rules, which would turn 0x130 into 0x131 and 0x178 into
        // 0x179.
        if (c == 0x130) return U'i';
        if (c == 0x178) return 0xFF;
        // In these two runs a capital is odd (0x139 gives 0x13A); in the rest of the block it is
        // even (0x100 gives 0x101).
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
        // 0x138 is even but no capital: the rule below would make it 0x139.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;              // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 32;                            // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string lower_unicode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out += s[i++];
            continue;
        }
        // The lead byte gives its payload bits, each further byte six more: C3 89 gives 0x03, then
        // 0xC9, which is lowered to 0xE9 and written as C3 A9.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Only the lead byte is passed through, so the bytes after it are read afresh: C3 41 gives
        // C3, then "a".
        if (!ok) {
            out += s[i++];
            continue;
        }
        put_utf8(out, lower_cp(c));
        i += len;
    }
    return out;
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace tb::text

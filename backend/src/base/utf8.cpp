/*
 * Reads and writes UTF-8 around one strict decoder, which the stepping, checking, repairing and
 * splitting functions share. A malformed byte is reported with length 1, so the loops that step by
 * that length always advance and end on any input. The character count in `length` does not
 * decode, so on malformed text it can differ from the size of what `chars` returns.
 */
#include "base/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace tb::utf8 {

namespace {
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The sequence length a lead byte announces (0: not a lead byte).
std::size_t announced_length(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 0;
}
}  // namespace

Decoded decode(std::string_view s, std::size_t pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    const std::size_t len = announced_length(b);
    if (len == 1) return {b, 1, true};
    // A stray continuation byte, or a sequence the end of the text cuts short, gives the default
    // Decoded: U+FFFD, length 1, not valid.
    if (len == 0 || pos + len > s.size()) return {};
    // The lead byte gives its low 5, 4 or 3 bits and each continuation byte six more: C3 A9 starts
    // as 3 and becomes 0xC0 | 0x29 = 0xE9.
    char32_t cp = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[pos + k]);
        if (!continuation(c)) return {};
        cp = (cp << 6) | (c & 0x3F);
    }
    // Without the overlong test C0 AF would read as 0x2F, a second spelling of "/" that byte
    // comparisons miss.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, len, true};
}

char32_t next(std::string_view s, std::size_t& pos) {
    const Decoded d = decode(s, pos);
    pos += d.len;
    return d.cp;
}

bool is_valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Runs of ASCII (most stored text) are passed eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            // memcpy because the position may not be aligned for a 64-bit read; the mask finds a
            // high bit in any of the eight bytes, whatever the byte order.
            std::memcpy(&word, s.data() + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = decode(s, i);
        if (!d.valid) return false;
        i += d.len;
    }
    return true;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const Decoded d = decode(s, i);
        if (d.valid) {
            out.append(s.substr(i, d.len));
            i += d.len;
            continue;
        }
        out += "\xEF\xBF\xBD";
        // The lead byte and the continuation bytes that belong to it go together.
        std::size_t owned = announced_length(static_cast<unsigned char>(s[i]));
        // The first byte always goes, then at most `owned` - 1 continuation bytes: a cut-off E2 82
        // becomes one U+FFFD, while a stray 80 announces 0 and is replaced alone.
        ++i;
        while (owned > 1 && i < s.size() && continuation(static_cast<unsigned char>(s[i]))) {
            ++i;
            --owned;
        }
    }
    return out;
}

// A stray continuation byte counts 0 here but 1 in `chars`.
std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s)
        if (!continuation(static_cast<unsigned char>(ch))) ++n;
    return n;
}

// The views point into the text behind `s`, which must outlive them.
std::vector<std::string_view> chars(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = decode(s, i).len;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view first_chars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) i += decode(s, i).len;
    return s.substr(0, i);
}

}  // namespace tb::utf8

/*
 * Stamps the version and variant into its own copy of sixteen bytes, then writes them as
 * hyphenated hex.
 */
#include "base/uuid_text.hpp"

namespace tb::uuid_text {

std::string v4_from_bytes(std::array<unsigned char, 16> b) { return from_bytes(b, 4); }

std::string from_bytes(std::array<unsigned char, 16> b, unsigned version) {
    // Only the high half of byte 6 changes: 0xAB with version 4 becomes 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | ((version & 0x0f) << 4));
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0f];
    }
    return out;
}

}  // namespace tb::uuid_text

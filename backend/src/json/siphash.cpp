/*
 * Computes a keyed 64-bit digest and spells it as hexadecimal. The file and field helpers first
 * lay their input out as one message, then hash it under the default keys, so any change to that
 * layout changes the digests.
 */
#include "json/siphash.hpp"


namespace tb::json {

namespace {
// b must stay within 1 to 63: a shift by 64 is undefined.
inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

// Built by shifts, so the host's byte order and the pointer's alignment do not matter.
inline std::uint64_t load_le(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

std::uint64_t siphash13(std::string_view data, std::uint64_t k0, std::uint64_t k1) {
    State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
            k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    const std::size_t whole = n - n % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m = load_le(p + i);
        s.v3 ^= m;
        s.round();
        s.v0 ^= m;
    }
    // The last word holds the length's low byte on top and the leftover bytes below: for 10 bytes,
    // p[8] and p[9] fill the lowest two and 10 the highest. It is mixed in even when nothing is
    // left over.
    std::uint64_t b = static_cast<std::uint64_t>(n & 0xff) << 56;
    for (std::size_t i = 0; i < n % 8; ++i) b |= static_cast<std::uint64_t>(p[whole + i]) << (8 * i);
    s.v3 ^= b;
    s.round();
    s.v0 ^= b;
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t template_file_hash(std::string_view bytes) {
    std::string msg(8, '\0');
    std::uint64_t n = bytes.size();
    for (int i = 0; i < 8; ++i) msg[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xff);
    msg.append(bytes);
    return siphash13(msg);
}

std::uint64_t field_snapshot_hash(const std::map<std::string, std::string>& fields) {
    std::string msg;
    // The map's order makes the digest independent of insertion order; 0xFF, which UTF-8 never
    // contains, keeps "ab","c" apart from "a","bc".
    for (const auto& [k, v] : fields) {
        msg += k;
        msg += '\xff';
        msg += v;
        msg += '\xff';
    }
    return siphash13(msg);
}

std::string hash_hex(std::uint64_t h) {
    static const char* hex = "0123456789abcdef";
    // The loop below would give an empty text for zero.
    if (h == 0) return "0";
    std::string out;
    while (h) {
        out.insert(out.begin(), hex[h & 15]);
        h >>= 4;
    }
    return out;
}

}  // namespace tb::json

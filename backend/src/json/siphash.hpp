#pragma once
// SipHash-1-3 under an all-zero 128-bit key: the 64-bit digest the stores
// keep for template files and merge-field snapshots, written as lower-case
// hexadecimal without leading zeros.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tb::json {

// The plain digest of a byte string.
std::uint64_t siphash13(std::string_view data, std::uint64_t k0 = 0, std::uint64_t k1 = 0);
// A file's digest: the byte count as 8 little-endian bytes, then the bytes.
std::uint64_t template_file_hash(std::string_view bytes);
// Merge-field values: for each key in byte order, key, 0xFF, value, 0xFF.
std::uint64_t field_snapshot_hash(const std::map<std::string, std::string>& fields);
// Lower-case hexadecimal without leading zeros ("0" for zero).
std::string hash_hex(std::uint64_t h);

}  // namespace tb::json

#pragma once
// A version-4 UUID written as text, from sixteen random bytes.
#include <array>
#include <string>

namespace tb::uuid_text {

// The bytes with the version (4) and variant (10) bits set, as 36
// characters: lower-case hex in groups of 8-4-4-4-12 joined by hyphens.
std::string v4_from_bytes(std::array<unsigned char, 16> bytes);

}  // namespace tb::uuid_text

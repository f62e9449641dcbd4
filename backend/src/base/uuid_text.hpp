#pragma once
// A UUID written as text: version 4 from sixteen random bytes, or another
// version from bytes a hash gave.
#include <array>
#include <string>

namespace tb::uuid_text {

// The bytes with the version (4) and variant (10) bits set, as 36
// characters: lower-case hex in groups of 8-4-4-4-12 joined by hyphens.
std::string v4_from_bytes(std::array<unsigned char, 16> bytes);
// The same with the version bits set to `version` (0 to 15).
std::string from_bytes(std::array<unsigned char, 16> bytes, unsigned version);

}  // namespace tb::uuid_text

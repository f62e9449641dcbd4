#pragma once
// The id the matters, the settings and the other tools know this tool by.

namespace tb::family_law {

inline constexpr const char* kToolId = "family-law-separation";
inline constexpr const char* kCatalogVersion = "2026.1";
// The will drafter's nine texts, which this tool's library is seeded with.
inline constexpr const char* kWillTexts = "will_texts";
// The tool whose estate calculation the separation's tax estimate shows.
inline constexpr const char* kInheritanceTaxToolId = "inheritance-tax";

}  // namespace tb::family_law

#pragma once
// The ids the matters, the settings and the other tools know this tool by.

namespace tb::wills {

inline constexpr const char* kToolId = "will-drafter";
// The inheritance tax tool publishes its calculation in the matter's tool
// data under this id; the will's tax estimate shows its figures.
inline constexpr const char* kInheritanceTaxToolId = "inheritance-tax";
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::wills

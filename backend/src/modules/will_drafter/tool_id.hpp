#pragma once
// The ids the matters, the settings and the other tools know this tool by.

namespace tb::wills {

inline constexpr const char* kToolId = "will-drafter";
// The inheritance tax tool publishes its calculation in the matter's tool
// data under this id; the will's tax estimate shows its figures.
inline constexpr const char* kInheritanceTaxToolId = "inheritance-tax";
// 2026.2: the tax estimate measures each residuary beneficiary against their
// own group threshold, a spouse or civil partner exempt, and the intestacy
// comparison speaks of the legal right share only as a will's.
inline constexpr const char* kCatalogVersion = "2026.2";

}  // namespace tb::wills

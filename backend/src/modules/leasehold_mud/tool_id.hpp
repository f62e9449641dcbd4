#pragma once
// The ids the matters, the settings and the other tools know this tool by.

namespace tb::leasehold {

inline constexpr const char* kToolId = "leasehold-mud";
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::leasehold

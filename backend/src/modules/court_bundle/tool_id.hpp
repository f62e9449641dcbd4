#pragma once
// The ids the matters, the settings and the other tools know this tool by.

namespace tb::court_bundle {

inline constexpr const char* kToolId = "court-bundle";
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::court_bundle

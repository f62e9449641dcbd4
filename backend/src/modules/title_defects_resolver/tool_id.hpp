#pragma once
// The ids the matters, the settings and the other tools know this tool by,
// and the ids of the tools its pushes name as their targets.

namespace tb::title {

inline constexpr const char* kToolId = "title-defects-resolver";
inline constexpr const char* kRotToolId = "requisitions-on-title";
inline constexpr const char* kUndertakingsToolId = "undertakings-register";
inline constexpr const char* kContractToolId = "contract-for-sale";
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::title

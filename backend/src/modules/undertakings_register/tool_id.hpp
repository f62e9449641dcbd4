#pragma once
// The id the undertakings register goes by in routes, matter records, the
// shared per-matter tool data and the export folders.
namespace tb::undertakings {

inline constexpr const char* kToolId = "undertakings-register";
// The catalogue version every document of the tool carries.
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::undertakings

#pragma once
// The id the client account goes by in routes, matter records, the shared
// per-matter tool data and the export folders.
namespace tb::client_account {

inline constexpr const char* kToolId = "client-account";
// The catalogue version every matter document of the tool carries.
inline constexpr const char* kCatalogVersion = "2026.1";

}  // namespace tb::client_account

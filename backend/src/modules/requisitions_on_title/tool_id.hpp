#pragma once
// The id the matters, the settings and the page know this tool by.

namespace tb::rot {

inline constexpr const char* kToolId = "requisitions-on-title";

}  // namespace tb::rot

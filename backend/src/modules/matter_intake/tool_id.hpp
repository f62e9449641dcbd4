#pragma once
// The id the matters, the settings and the page know this tool by.

namespace tb::intake {

inline constexpr const char* kToolId = "matter-intake";

}  // namespace tb::intake

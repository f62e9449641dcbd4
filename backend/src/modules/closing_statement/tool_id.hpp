#pragma once
// The id the matters, the settings and the page know this tool by.

namespace tb::closing {

inline constexpr const char* kToolId = "closing-statement";

}  // namespace tb::closing

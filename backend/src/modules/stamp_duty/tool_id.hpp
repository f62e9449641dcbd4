#pragma once
// The stamp duty tool's id, as the pages, the matters' tool lists and the
// change records name it.
namespace tb::stamp_duty {

inline constexpr const char* kToolId = "stamp-duty";

}  // namespace tb::stamp_duty

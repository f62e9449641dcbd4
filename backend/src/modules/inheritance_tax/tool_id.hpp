#pragma once
// The inheritance tax tool's id, as the pages, the matters' tool lists, the
// change records and the matter's tool record (which the will drafter reads
// for the calculated figures) name it.
namespace tb::inheritance {

inline constexpr const char* kToolId = "inheritance-tax";

}  // namespace tb::inheritance

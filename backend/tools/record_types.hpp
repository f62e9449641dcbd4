#pragma once
#include <string>

namespace tb::tools {

// The text of frontend/src/api/generated/records.ts: every record and enumeration
// the back end describes, as TypeScript types.
std::string record_types_ts();

}  // namespace tb::tools

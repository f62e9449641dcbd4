#pragma once
// The requisitions tool's intake pre-fill rule: what a new matter's intake gives
// the tool's first document.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/intake_prefill.hpp"

namespace tb::rot {

// Loads, fills, saves; answers the stored document as JSON.
Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& d, const std::string& matter_id);

}  // namespace tb::rot

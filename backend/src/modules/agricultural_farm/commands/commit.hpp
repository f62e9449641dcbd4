#pragma once
// The frame of every farm command that writes (services/defect_register/
// commit.hpp) and the announcement of the matter's changed farm record.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "services/app_state.hpp"
#include "services/defect_register/commit.hpp"

namespace tb::farm {

using defect_register::in_write;

// The matter's farm record, as the tool assembles it, announced.
Result<void> announce_aft_change(db::Connection& c, AppState& state, const std::string& matter_id);
// A record just assembled (by a save), announced as it is.
Result<void> announce_aft_detail(db::Connection& c, AppState& state, const AftMatterDetail& d);

}  // namespace tb::farm

#pragma once
// The frame of every title defects command that writes (services/
// defect_register/commit.hpp) and the last step of every command that changes
// a matter's title defects data: the matter is stamped and the changed
// document announced (vault mirror, sync outbox), inside the command's one
// transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "services/app_state.hpp"
#include "services/defect_register/commit.hpp"

namespace tb::title {

using defect_register::in_write;

// The matter's title defects record, as the tool assembles it, announced.
Result<void> announce_tdr_change(db::Connection& c, AppState& state, const std::string& matter_id);
// A record just assembled (by a save), announced as it is.
Result<void> announce_tdr_detail(db::Connection& c, AppState& state, const TdrMatterDetail& d);

}  // namespace tb::title

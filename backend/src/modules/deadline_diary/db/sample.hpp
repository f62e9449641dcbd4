#pragma once
// Sample content for an empty diary: an address in Dublin 2 and five
// conveyancing deadlines dated from today.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "services/app_state.hpp"

namespace tb::diary {

// A diary that already has a deadline is answered unchanged.
Result<DdMatterDetail> load_diary_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink* sink);

}  // namespace tb::diary

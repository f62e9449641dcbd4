#pragma once
// Opening a matter's diary: the hub's facts go into the document (saved when
// they changed it), then the deadlines are synced from the other tools.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "services/app_state.hpp"

namespace tb::diary {

// Answers the fields filled (0 or 1); `d` becomes the document as stored
// after the sync (re-read when nothing was saved). A failing sync is rolled
// back on its own and leaves the document to open.
Result<int> autofill_deadline_diary_detail(db::Connection& c, const std::string& matter_id, DdMatterDetail& d,
                                           SyncEventSink* sink);

}  // namespace tb::diary

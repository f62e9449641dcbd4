#pragma once
// The frame of every will drafter command that writes: the lock and one
// transaction (services/write_db.hpp), and for a change of the matter's will draft the matter stamped
// and the draft announced (vault mirror, sync outbox) inside it.
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::wills {

// The draft as it now stands, announced under the matter's "will-drafter" record.
Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const WillDraftDetail& d);
// The same after a write that changed part of the draft (the wizard state).
Result<void> announce_will_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id);

}  // namespace tb::wills

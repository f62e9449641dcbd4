#pragma once
// The frame of every separation tool command that writes: the lock and one
// transaction (services/write_db.hpp), and for a change of the matter's record the matter stamped
// and the record announced (vault mirror, sync outbox) inside it.
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::family_law {

// The record as it now stands, announced under the matter's "family-law-separation" record.
Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const FlsMatterDetail& d);
// The same after a write that changed part of the record (the wizard state).
Result<void> announce_fls_change(db::Connection& c, SyncEventSink& sink, const std::string& matter_id);

}  // namespace tb::family_law

#pragma once
// The one way the searches commands store a matter's document: both copies
// written, the matter stamped as changed, and the change announced to the
// data-safety vault and the sync outbox. Run it inside the command's
// transaction, so a failure anywhere leaves nothing behind.
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// Stores `d` as it is and answers it as loaded again.
Result<SddDetail> store_sdd_document(db::Connection& c, AppState& state, const SddDetail& d);
// The announcement alone, for a document a shared service already stored.
Result<void> announce_sdd_document(db::Connection& c, AppState& state, const SddDetail& stored);

}  // namespace tb::sdd

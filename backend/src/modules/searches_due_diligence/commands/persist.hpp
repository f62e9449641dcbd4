#pragma once
// The one way the searches commands store a matter's document: both copies
// written, the matter stamped as changed, and the change announced to the
// data-safety vault and the sync outbox. Run it inside the command's
// transaction, so a failure anywhere leaves nothing behind.
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// Stores `d` as it is and answers it as loaded again.
Result<SddDetail> store_sdd_document(db::Connection& c, AppState& state, const SddDetail& d);
// The announcement alone, for a document a shared service already stored.
Result<void> announce_sdd_document(db::Connection& c, AppState& state, const SddDetail& stored);
// The announcement of a write beside the document (an attachment added or
// removed): `changed` is the row it stored, if any; the vault's copy of the
// document (the shared copy, or for a matter that has none the document the
// tool opens with) is read once the writer is let go.
Result<void> announce_sdd_change(db::Connection& c, AppState& state, const std::string& matter_id,
                                 std::optional<std::string> changed);

}  // namespace tb::sdd

#pragma once
// The last steps of every command that changes a matter's requisitions
// document: store it, stamp the matter, and announce the change (vault
// mirror, sync outbox), all inside the command's one transaction.
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "base/error.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// Answers the document as stored and loaded again.
Result<RotMatterDetail> commit_rot_detail(db::Connection& c, AppState& state, RotMatterDetail d);

// Announces a document already stored (the hub's autofill stores its own).
Result<void> announce_rot_detail(db::Connection& c, AppState& state, const RotMatterDetail& d);

}  // namespace tb::rot

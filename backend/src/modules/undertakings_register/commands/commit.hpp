#pragma once
// What every write of the register ends with, inside the command's
// transaction: the matter touched, its deadline diary re-synced (a failed
// sync fails the command and so undoes its write), and the document
// announced to the data-safety vault and the sync outbox.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "services/app_state.hpp"

namespace tb::undertakings {

// Touch, diary sync (a matter in the bin has none), announce.
Result<void> commit_undertaking_change(db::Connection& c, AppState& state, const std::string& matter_id);
// Touch and announce the document just stored, as stored (no dated item
// changed, and the touch alters nothing the document holds).
Result<void> commit_document_change(db::Connection& c, AppState& state, const UrMatterDetail& stored);
// Announce only; `changed` is the row a write of the register's own logs
// stored (a chase, an attachment), which the document itself does not hold.
Result<void> announce_ur_detail(db::Connection& c, AppState& state, const std::string& matter_id,
                                std::optional<std::string> changed = std::nullopt);

}  // namespace tb::undertakings

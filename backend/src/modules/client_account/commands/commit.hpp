#pragma once
// What every change to a matter's client account ends with, inside the
// command's transaction: the matter stamped and its document announced to
// the data-safety vault and the sync outbox. Unallocated money belongs to no
// matter and stamps none.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::client_account {

Result<void> commit_ledger_change(db::Connection& c, SyncEventSink& sink, const std::optional<std::string>& matter_id);

}  // namespace tb::client_account

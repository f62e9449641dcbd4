#pragma once
// Every change to a matter's billing rows ends here, inside the command's
// transaction: the matter's billing record (its entries counted, its work in
// progress), read as it then stands once the writer is let go, is announced
// to the data-safety vault and the sync outbox.
#include <functional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "services/app_state.hpp"

namespace tb::billing {

Result<void> commit_billing_change(db::Connection& c, AppState& state, const std::string& matter_id);

// How the matter's billing record (TrbToolSummary) is read for the vault, on
// a reader of its own.
std::function<Result<std::string>(db::Connection& reader)> billing_summary_of(const std::string& matter_id);

// The announcement alone, for rows written inside another tool's command
// (an automatic entry) or the demonstration loader, whose callers tell the
// page themselves.
Result<void> announce_billing_document(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

}  // namespace tb::billing

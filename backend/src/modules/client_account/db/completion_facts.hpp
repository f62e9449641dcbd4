#pragma once
// What the completion spine and the hub's drift report learn from this tool:
// its readiness facts, read from its own store, and its fields compared with
// the matter hub.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::client_account {

// The client money the matter holds: accepted rows that have cleared the bank.
Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id);

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out);

}  // namespace tb::client_account

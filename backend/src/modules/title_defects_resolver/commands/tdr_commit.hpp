#pragma once
// The last step of every command that changes a matter's title defects data
// or another tool's document through a push: the matter is stamped and the
// changed document announced (vault mirror, sync outbox), inside the
// command's one transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::title {

// The matter's title defects record, as the tool assembles it, announced.
Result<void> announce_tdr_change(db::Connection& c, AppState& state, const std::string& matter_id);
// Another tool's stored document of the matter announced after a push.
Result<void> announce_other_document(db::Connection& c, AppState& state, const std::string& matter_id,
                                     const std::string& tool_id, const std::string& document_json);

}  // namespace tb::title

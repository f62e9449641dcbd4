#pragma once
// The frame of every defect register command that writes: its work under
// the lock in one transaction (services/write_db.hpp), and the announcement of the matter's changed
// register (matter stamped, vault mirror, sync outbox) inside it.
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::defect_register {

// Stamps the matter and announces `document_json`, the register's document
// of the matter as the tool assembles it.
Result<void> announce_document(db::Connection& c, AppState& state, const std::string& matter_id,
                               std::string_view tool_id, const std::string& document_json);

}  // namespace tb::defect_register

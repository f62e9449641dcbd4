/*
 * Passes a register's document to the shared change recorder with the application state's sync
 * events, on the caller's own connection, so its writes join the transaction open there.
 */
#include "services/defect_register/commit.hpp"

#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::defect_register {

Result<void> announce_document(db::Connection& c, AppState& state, const std::string& matter_id,
                               std::string_view tool_id, const std::string& document_json) {
    return record_tool_document_change(c, matter_id, tool_id, document_json, state.sync_events());
}

}  // namespace tb::defect_register

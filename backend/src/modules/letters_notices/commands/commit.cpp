/*
 * Hands a change to a matter's letters to the shared record_tool_document_change under this tool's
 * id, on the caller's connection, so it joins the caller's transaction.
 */
#include "modules/letters_notices/commands/commit.hpp"

#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::letters {

Result<void> announce_letters_change(db::Connection& c, const std::string& matter_id, const std::string& what_changed,
                                     SyncEventSink& sink) {
    return record_tool_document_change(c, matter_id, kToolId, what_changed, sink);
}

}  // namespace tb::letters

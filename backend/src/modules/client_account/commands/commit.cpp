#include "modules/client_account/commands/commit.hpp"

#include "modules/client_account/db/store.hpp"
#include "modules/client_account/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::client_account {

Result<void> commit_ledger_change(db::Connection& c, SyncEventSink& sink, const std::optional<std::string>& matter_id) {
    if (!matter_id) return {};
    TB_TRY_VOID(repo::touch_matter(c, *matter_id));
    TB_TRY(CaMatterDetail d, load_ca_detail(c, *matter_id));
    return record_tool_document_change(c, *matter_id, kToolId, json::to_text(d), sink);
}

}  // namespace tb::client_account

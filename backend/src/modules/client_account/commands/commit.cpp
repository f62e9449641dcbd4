#include "modules/client_account/commands/commit.hpp"

#include "modules/client_account/db/store.hpp"
#include "modules/client_account/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::client_account {

Result<void> commit_ledger_change(db::Connection& c, SyncEventSink& sink, const std::optional<std::string>& matter_id) {
    if (!matter_id) return {};
    // Recorded as the matter's client-account record (its balance and the
    // number of its entries, not the entries), read once the writer is let
    // go: an entry booked on a matter of a hundred thousand costs the save,
    // and the vault's copy after it, no more than one on a new matter.
    return record_tool_change(
        c, *matter_id, kToolId,
        [id = *matter_id](db::Connection& reader) -> Result<std::string> {
            TB_TRY(CaToolDataMirror summary, read_ca_summary(reader, id));
            return json::to_text(summary);
        },
        sink);
}

}  // namespace tb::client_account

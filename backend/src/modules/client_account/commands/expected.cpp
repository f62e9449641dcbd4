// Expected entries: what the other tools say the account will see, the sync
// that records it as suggestions, and accepting them into the books.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/expected.hpp"
#include "modules/client_account/db/store.hpp"
#include "services/read_db.hpp"

namespace tb::client_account {
namespace {

// Carries a matter's expected entries from suggestion to ledger. Suggesting only reads, while
// syncing and accepting each take the writer and run as one transaction that ends in
// commit_ledger_change, so a failed step leaves neither entries nor announcement behind.
Result<std::vector<CaSuggestion>> ca_suggest_for_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return suggest_ca_entries(db.conn(), matter_id);
}

Result<CaSyncResult> ca_sync_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CaSyncResult> {
        TB_TRY(CaSyncResult r, sync_expected_entries(c, matter_id));
        // Runs even when the sync added nothing, as does the announcement after it; ca_get_detail,
        // by contrast, announces only when synced.suggested is above zero.
        TB_TRY_VOID(stamp_ca_last_synced(c, matter_id));
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter_id));
        return r;
    });
}

Result<std::vector<Transaction>> ca_accept_suggestions(AppState& state, std::string matter_id,
                                                       std::vector<std::string> keys) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<Transaction>> {
        // The actor comes from the session, so the page sends none.
        TB_TRY(auto accepted, accept_ca_suggestions(c, matter_id, keys, session_actor(state)));
        TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter_id));
        return accepted;
    });
}

}  // namespace

// Argument names follow the order of the parameters after the state: "sourceKeys" fills keys.
TB_COMMANDS(client_account_expected) {
    reg.command("ca_sync_matter", ca_sync_matter, "matterId");
    reg.command("ca_suggest_for_matter", ca_suggest_for_matter, "matterId");
    reg.command("ca_accept_suggestions", ca_accept_suggestions, "matterId", "sourceKeys");
}

}  // namespace tb::client_account

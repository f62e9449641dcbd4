// The firm-wide ledger and the practice figures. The viewer is whoever is
// signed in: `viewerIsMaster` from a session that is not the master's counts
// for nothing, and the page's profile id is not trusted either.
#include "base/long_work.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/ledger.hpp"
#include "services/read_db.hpp"

namespace tb::client_account {
namespace {

Result<std::vector<LedgerEntry>> ca_list_ledger(AppState& state, AccountsFilter filter, std::optional<std::string>,
                                                bool) {
    const LongWork long_work;  // every entry is read for the running balance
    TB_TRY(auto db, read_db(state));
    return list_ca_ledger(db.conn(), filter, session_viewer(state));
}

// The ledger entry a statement line is proposed for, as the matching box
// shows it beside the line; null when it is gone or not the viewer's to see.
Result<std::optional<Transaction>> ca_get_ledger_entry(AppState& state, std::string transaction_id) {
    TB_TRY(auto db, read_db(state));
    return find_ca_ledger_entry(db.conn(), transaction_id, session_viewer(state));
}

Result<AccountsStats> ca_get_accounts_stats(AppState& state, std::optional<std::string>, bool) {
    TB_TRY(auto db, read_db(state));
    return accounts_stats(db.conn(), session_viewer(state));
}

Result<DashboardStats> ca_get_dashboard_stats(AppState& state, std::optional<std::string>, bool) {
    TB_TRY(auto db, read_db(state));
    return dashboard_stats(db.conn(), session_viewer(state));
}

}  // namespace

TB_COMMANDS(client_account_views) {
    reg.command("ca_list_ledger", ca_list_ledger, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("ca_get_ledger_entry", ca_get_ledger_entry, "transactionId");
    reg.command("ca_get_accounts_stats", ca_get_accounts_stats, "viewerProfileId", "viewerIsMaster");
    reg.command("ca_get_dashboard_stats", ca_get_dashboard_stats, "viewerProfileId", "viewerIsMaster");
}

}  // namespace tb::client_account

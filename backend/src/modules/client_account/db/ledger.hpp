#pragma once
// The firm-wide view of the client account: the ledger across matters and
// the practice figures. With `restrict_accounts_by_profile` on, a viewer who
// is not the master sees the matters of their own profile (none without a
// profile) and the unallocated money; the caller passes the signed-in
// session, never what the page claims.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/client_account/records/results.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tb::client_account {

struct Viewer {
    std::optional<std::string> profile_id;
    bool is_master = false;
};

// Live rows on the books (suggestions still waiting are not), every filter
// applied, newest first, at most 500; each line carries the running balance
// of the lines the filter selects, in date order, void lines adding nothing.
Result<std::vector<LedgerEntry>> list_ca_ledger(db::Connection& c, const AccountsFilter& filter, const Viewer& viewer);
// One live booked row by its id, however old, when the viewer may see it:
// the listing's newest 500 need not hold the entry a statement line is
// proposed for.
Result<std::optional<Transaction>> find_ca_ledger_entry(db::Connection& c, const std::string& id, const Viewer& viewer);

// Net funds, matters with entries, debit ledgers, the open and red flags the
// matters in view raise (with the firm's unallocated money), and the
// unallocated receipts firm-wide.
Result<AccountsStats> accounts_stats(db::Connection& c, const Viewer& viewer);
Result<DashboardStats> dashboard_stats(db::Connection& c, const Viewer& viewer);

// Matters in view whose ledger holds money (either way) that has not moved
// since before `cutoff` ("%Y-%m-%d"), the oldest movement first.
struct StaleBalance {
    std::string matter_title;
    std::optional<std::string> client_name;
    std::int64_t balance_cents = 0;
    std::string last_movement;
};
Result<std::vector<StaleBalance>> stale_balances(db::Connection& c, const Viewer& viewer, const std::string& cutoff);
// Whether the viewer may see the matter's client account.
Result<bool> matter_in_view(db::Connection& c, const Viewer& viewer, const std::string& matter_id);
// Whether the accounts are kept to each profile's own matters and the viewer
// has no profile: then no matter is in view, through no fault of any matter.
Result<bool> nobody_in_view(db::Connection& c, const Viewer& viewer);

}  // namespace tb::client_account

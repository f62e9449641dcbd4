#include "modules/client_account/db/ledger.hpp"

#include "base/euro_text.hpp"
#include "db/row_readers.hpp"
#include "modules/client_account/db/statements.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/engine/compliance.hpp"

namespace tb::client_account {

namespace {

// A statement's text built piece by piece with its parameters bound by
// position: nothing the page sends is ever spliced into the SQL.
struct Query {
    std::string where;
    std::vector<std::string> params;
    // Whether a condition reads the matter joined as `m`; a total over the
    // held balances that none reads need not look each matter up.
    bool reads_matter = false;
    void add(const std::string& condition) { where += " AND " + condition; }
    void add(const std::string& condition_with_slot, const std::string& value) {
        params.push_back(value);
        std::string c = condition_with_slot;
        const std::string slot = "?" + std::to_string(params.size());
        for (auto at = c.find("?#"); at != std::string::npos; at = c.find("?#", at + slot.size()))
            c.replace(at, 2, slot);
        add(c);
    }
};

// The rows a viewer may see; false when the restriction leaves no matter.
Result<void> restrict_to(db::Connection& c, Query& q, const Viewer& v, bool keep_unallocated) {
    TB_TRY(CaSettings s, load_ca_settings(c));
    if (v.is_master || !s.restrict_accounts_by_profile) return {};
    q.reads_matter = true;
    if (v.profile_id) {
        if (keep_unallocated) q.add("(t.matter_id IS NULL OR m.profile_id = ?#)", *v.profile_id);
        else q.add("m.profile_id = ?#", *v.profile_id);
    } else {
        q.add(keep_unallocated ? "t.matter_id IS NULL" : "0");
    }
    return {};
}

const char* const kBooked = " WHERE t.deleted_at IS NULL AND t.source_type <> 'suggested'";
// The balances held per ledger (migration 045), under the entries' own column
// names so that the viewer's and the filter's conditions read the same.
const char* const kHeldLedgers =
    "(SELECT NULLIF(ledger_matter, '') AS matter_id, bank_account_id, status, category, balance_cents FROM "
    "ca_ledger_balances) t";
// The held balances, joined to their matters where a condition or a column
// reads them.
std::string held_ledgers_from(bool with_matters) {
    return std::string(" FROM ") + kHeldLedgers + (with_matters ? " LEFT JOIN matters m ON m.id = t.matter_id" : "") +
           " WHERE 1";
}
const char* const kSigned = "CASE WHEN t.status = 'void' THEN 0 WHEN t.direction = 'debit' THEN -t.amount_cents "
                            "ELSE t.amount_cents END";

template <class F>
Result<void> run(db::Connection& c, const std::string& sql, const Query& q, F&& on_row) {
    TB_TRY(db::Statement st, c.prepare(sql));
    for (std::size_t i = 0; i < q.params.size(); ++i) TB_TRY_VOID(st.bind_at(static_cast<int>(i + 1), q.params[i]));
    for (;;) {
        TB_TRY(bool has, st.step());
        if (!has) return {};
        TB_TRY_VOID(on_row(st.row()));
    }
}

std::optional<std::string> given(const std::optional<std::string>& v) {
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// The ledger row's columns as the join with the matters names them.
const std::string& joined_transaction_columns() {
    static const std::string cols = [] {
        std::string out = "t.";
        for (const char* p = CA_TRANSACTION_COLUMNS; *p; ++p) {
            out += *p;
            if (*p == ' ') out += "t.";
        }
        return out;
    }();
    return cols;
}

}  // namespace

Result<std::vector<LedgerEntry>> list_ca_ledger(db::Connection& c, const AccountsFilter& f, const Viewer& viewer) {
    Query q;
    TB_TRY_VOID(restrict_to(c, q, viewer, true));
    if (f.unallocated_only) q.add("t.matter_id IS NULL");
    // A matter id is taken as sent: an empty one names no matter, so it
    // lists nothing rather than every matter's entries.
    if (f.matter_id) q.add("t.matter_id = ?#", *f.matter_id);
    if (auto v = given(f.bank_account_id)) q.add("t.bank_account_id = ?#", *v);
    if (auto v = given(f.status)) q.add("t.status = ?#", *v);
    if (auto v = given(f.category)) q.add("t.category = ?#", *v);
    // Up to here every condition selects whole ledgers, which the stored
    // balances answer; a date range or a search picks entries within them.
    const Query whole_ledgers = q;
    if (auto v = given(f.date_from)) q.add("t.transaction_date >= ?#", *v);
    if (auto v = given(f.date_to)) q.add("t.transaction_date <= ?#", *v);
    if (auto v = given(f.search)) {
        q.reads_matter = true;
        q.add("instr(tb_fold(coalesce(m.title, '') || char(31) || coalesce(m.reference, '') || char(31) || "
              "coalesce(m.client_name, '') || char(31) || t.description || char(31) || coalesce(t.reference, '') || "
              "char(31) || coalesce(t.payee_payer, '')), tb_fold(?#)) > 0",
              *v);
    }
    const bool picks_entries = q.params.size() != whole_ledgers.params.size();

    // The running balance of the newest line is the selection's whole
    // balance; each older line's is the one after it less that line's amount.
    // A selection listed whole is added up from its oldest line instead, in
    // the order the matter's ledger adds it: past the range of cents a
    // balance stays at the end, and taking amounts back off that end would
    // not give the older lines' balances.
    constexpr std::size_t kListed = 500;
    std::int64_t balance = 0;
    const auto read_total = [&](const db::Row& r) -> Result<void> {
        TB_TRY(balance, db::col_int64(r, 0));
        return {};
    };
    if (picks_entries)
        TB_TRY_VOID(run(c,
                        "SELECT COALESCE(tb_sum_cents(" + std::string(kSigned) +
                            "), 0) FROM ca_transactions t LEFT JOIN matters m ON m.id = t.matter_id" + kBooked +
                            q.where,
                        q, read_total));
    else
        TB_TRY_VOID(run(c,
                        "SELECT COALESCE(tb_sum_cents(t.balance_cents), 0)" + held_ledgers_from(whole_ledgers.reads_matter) +
                            whole_ledgers.where,
                        whole_ledgers, read_total));

    const std::string sql = "SELECT " + joined_transaction_columns() +
                            ", m.id IS NOT NULL, m.title, m.reference, m.profile_id, m.client_name, " + kSigned +
                            " FROM ca_transactions t LEFT JOIN matters m ON m.id = t.matter_id" + kBooked + q.where +
                            " ORDER BY t.transaction_date DESC, t.sort_order DESC, t.created_at DESC, t.id DESC "
                            "LIMIT " + std::to_string(kListed);
    std::vector<LedgerEntry> out;
    std::vector<std::int64_t> moves;
    out.reserve(kListed);
    moves.reserve(kListed);
    TB_TRY_VOID(run(c, sql, q, [&](const db::Row& r) -> Result<void> {
        LedgerEntry e;
        TB_TRY(e.transaction, read_ca_transaction_row(r));
        e.matter_id = e.transaction.matter_id;
        TB_TRY(bool joined, db::col_flag(r, 27));
        if (joined) {
            TB_TRY(e.matter_title, db::col_text(r, 28));
            TB_TRY(e.matter_reference, db::col_opt_text(r, 29));
            TB_TRY(e.profile_id, db::col_opt_text(r, 30));
            TB_TRY(e.client_name, db::col_opt_text(r, 31));
        } else {
            e.matter_title = "Unallocated";
        }
        TB_TRY(std::int64_t moved, db::col_int64(r, 32));
        e.running_balance_cents = balance;
        balance = money::less_cents(balance, moved);
        moves.push_back(moved);
        out.push_back(std::move(e));
        return {};
    }));
    if (out.size() < kListed) {
        std::int64_t running = 0;
        for (std::size_t i = out.size(); i-- > 0;) {
            running = money::add_cents(running, moves[i]);
            out[i].running_balance_cents = running;
        }
    }
    return out;
}

Result<std::optional<Transaction>> find_ca_ledger_entry(db::Connection& c, const std::string& id, const Viewer& viewer) {
    Query q;
    TB_TRY_VOID(restrict_to(c, q, viewer, true));
    q.add("t.id = ?#", id);
    std::optional<Transaction> found;
    TB_TRY_VOID(run(c,
                    "SELECT " + joined_transaction_columns() + " FROM ca_transactions t LEFT JOIN matters m ON m.id = "
                        "t.matter_id" + kBooked + q.where,
                    q, [&](const db::Row& r) -> Result<void> {
                        TB_TRY(found, read_ca_transaction_row(r));
                        return {};
                    }));
    return found;
}

Result<AccountsStats> accounts_stats(db::Connection& c, const Viewer& viewer) {
    Query scope;
    TB_TRY_VOID(restrict_to(c, scope, viewer, false));
    // From the balances held per ledger: one row per matter, account, status
    // and category, never the entries themselves.
    const std::string from = held_ledgers_from(true);
    AccountsStats s;
    TB_TRY_VOID(run(c, "SELECT COALESCE(tb_sum_cents(t.balance_cents), 0)" + held_ledgers_from(scope.reads_matter) + scope.where,
                    scope,
                    [&](const db::Row& r) -> Result<void> {
                        TB_TRY(s.total_funds_cents, db::col_int64(r, 0));
                        return {};
                    }));
    // Firm-wide, whoever looks: the money nobody has allocated yet (void
    // receipts included, as received), and what of it is actually held.
    std::int64_t unallocated_held = 0;
    TB_TRY_VOID(run(c,
                    "SELECT COALESCE(tb_sum_cents(CASE WHEN t.direction <> 'debit' THEN t.amount_cents ELSE 0 END), 0), "
                    "COALESCE(tb_sum_cents(" + std::string(kSigned) + "), 0) FROM ca_transactions t" + kBooked +
                        " AND t.matter_id IS NULL",
                    Query{}, [&](const db::Row& r) -> Result<void> {
                        TB_TRY(s.unallocated_cents, db::col_int64(r, 0));
                        TB_TRY(unallocated_held, db::col_int64(r, 1));
                        return {};
                    }));
    // One row per matter in view: its balance, office money, whether closed.
    TB_TRY_VOID(run(
        c,
        "SELECT COALESCE(tb_sum_cents(t.balance_cents), 0), MAX(t.status <> 'void' AND t.category = 'office_money'), "
        "COALESCE(MAX(m.status IN ('archived', 'completed')), 0)" +
            from + " AND t.matter_id IS NOT NULL" + scope.where + " GROUP BY t.matter_id",
        scope, [&](const db::Row& r) -> Result<void> {
            CaFlagContext in;
            in.matter_id = "";
            TB_TRY(in.balance_cents, db::col_int64(r, 0));
            TB_TRY(in.office_money, db::col_flag(r, 1));
            TB_TRY(bool closed, db::col_flag(r, 2));
            in.closed_with_balance = closed && in.balance_cents != 0;
            ++s.matter_count;
            if (in.balance_cents < 0) ++s.negative_balance_count;
            for (const auto& flag : evaluate_ca_compliance(in)) {
                ++s.open_flags;
                if (flag.severity == FlagSeverity::red) ++s.red_flags;
            }
            return {};
        }));
    TB_TRY(s.open_reconciliations, count_open_reconciliations(c));
    CaFlagContext firm;
    firm.unallocated_cents = unallocated_held;
    for (const auto& flag : evaluate_ca_compliance(firm)) {
        ++s.open_flags;
        if (flag.severity == FlagSeverity::red) ++s.red_flags;
    }
    return s;
}

Result<DashboardStats> dashboard_stats(db::Connection& c, const Viewer& viewer) {
    DashboardStats d;
    TB_TRY(d.accounts, accounts_stats(c, viewer));
    TB_TRY(CaSettings s, load_ca_settings(c));
    const dates::Day today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    TB_TRY(d.recon_overdue, reconciliation_overdue(c, s.recon_overdue_days, today));
    TB_TRY(d.bank_account_flags, bank_account_flags(c));
    // Money a matter in view has held, untouched, for more than 90 days.
    Query scope;
    TB_TRY_VOID(restrict_to(c, scope, viewer, false));
    const std::string limit = dates::format_iso_date(*dates::add_days(today, -90));
    scope.params.push_back(limit);
    const std::string slot = "?" + std::to_string(scope.params.size());
    TB_TRY_VOID(run(c,
                    "SELECT COALESCE(tb_sum_cents(balance), 0) FROM (SELECT tb_sum_cents(" + std::string(kSigned) +
                        ") AS balance, MAX(CASE WHEN t.status <> 'void' THEN t.transaction_date END) AS last_moved "
                        "FROM ca_transactions t LEFT JOIN matters m ON m.id = t.matter_id" +
                        kBooked + " AND t.matter_id IS NOT NULL" + scope.where +
                        " GROUP BY t.matter_id) WHERE balance > 0 AND last_moved < " + slot,
                    scope, [&](const db::Row& r) -> Result<void> {
                        TB_TRY(d.aged_over_90_days_cents, db::col_int64(r, 0));
                        return {};
                    }));
    return d;
}

Result<std::vector<StaleBalance>> stale_balances(db::Connection& c, const Viewer& viewer, const std::string& cutoff) {
    Query scope;
    TB_TRY_VOID(restrict_to(c, scope, viewer, false));
    scope.params.push_back(cutoff);
    const std::string slot = "?" + std::to_string(scope.params.size());
    std::vector<StaleBalance> out;
    TB_TRY_VOID(run(c,
                    "SELECT title, client_name, balance, last_moved FROM (SELECT m.title AS title, m.client_name AS "
                    "client_name, tb_sum_cents(" + std::string(kSigned) +
                        ") AS balance, MAX(CASE WHEN t.status <> 'void' THEN t.transaction_date END) AS last_moved "
                        "FROM ca_transactions t JOIN matters m ON m.id = t.matter_id" +
                        kBooked + scope.where +
                        " GROUP BY t.matter_id) WHERE balance <> 0 AND last_moved < " + slot +
                        " ORDER BY last_moved, title",
                    scope, [&](const db::Row& r) -> Result<void> {
                        StaleBalance b;
                        TB_TRY(b.matter_title, db::col_text(r, 0));
                        TB_TRY(b.client_name, db::col_opt_text(r, 1));
                        TB_TRY(b.balance_cents, db::col_int64(r, 2));
                        TB_TRY(b.last_movement, db::col_text(r, 3));
                        out.push_back(std::move(b));
                        return {};
                    }));
    return out;
}

Result<bool> nobody_in_view(db::Connection& c, const Viewer& viewer) {
    if (viewer.is_master || viewer.profile_id) return false;
    TB_TRY(CaSettings s, load_ca_settings(c));
    return s.restrict_accounts_by_profile;
}

Result<bool> matter_in_view(db::Connection& c, const Viewer& viewer, const std::string& matter_id) {
    Query scope;
    TB_TRY_VOID(restrict_to(c, scope, viewer, false));
    scope.params.push_back(matter_id);
    const std::string slot = "?" + std::to_string(scope.params.size());
    bool seen = false;
    TB_TRY_VOID(run(c, "SELECT COUNT(*) FROM matters m WHERE m.id = " + slot + scope.where, scope,
                    [&](const db::Row& r) -> Result<void> {
                        seen = r.int64(0) > 0;
                        return {};
                    }));
    return seen;
}

}  // namespace tb::client_account

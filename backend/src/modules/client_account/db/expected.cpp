#include "modules/client_account/db/expected.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/engine/expected.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"

namespace tb::client_account {

namespace {

// Another tool's trouble reading its own data means it offers nothing here.
template <class T>
std::optional<T> facts_of(Result<std::optional<published::Offer<T>>> r) {
    auto offer = published::offered(std::move(r));
    if (!offer) return std::nullopt;
    return std::move(offer->facts);
}

Result<std::optional<std::string>> live_key_row(db::Connection& c, const std::string& matter_id,
                                                const std::string& key) {
    return c.scalar_text("SELECT id FROM ca_transactions WHERE matter_id = ?1 AND source_key = ?2 AND deleted_at IS "
                         "NULL LIMIT 1",
                         matter_id, key);
}

// Whether the ledger has not seen `key`: no live row holds it, and no
// suggestion of it was removed by the user.
Result<bool> key_unseen(db::Connection& c, const std::string& matter_id, const std::string& key) {
    TB_TRY(auto live, live_key_row(c, matter_id, key));
    if (live) return false;
    TB_TRY(std::int64_t dismissed,
           c.scalar_int("SELECT COUNT(*) FROM ca_transactions WHERE matter_id = ?1 AND source_key = ?2 AND "
                        "deleted_at IS NOT NULL AND source_type = 'suggested'",
                        matter_id, key));
    return dismissed == 0;
}

// Whether the ledger could take the entry's amount. A figure past what it
// holds (another tool's balance of 9.5e16 euros) is listed as computed but
// never stored, and so never offered for accepting: a sync that refused it
// would leave the matter's account unopenable over another tool's typing.
bool bookable(const CaSuggestion& e) { return check_entry_amount(e.amount_cents).ok(); }

}  // namespace

Result<std::vector<CaSuggestion>> suggest_ca_entries(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    ExpectedSources s;
    s.closing = facts_of(published::closing(c, matter_id));
    s.duty = facts_of(published::duty(c, matter_id));
    s.searches = facts_of(published::searches(c, matter_id));
    return expected_entries(m, s);
}

Result<std::int32_t> insert_suggested_ca_transactions(db::Connection& c, const std::string& matter_id,
                                                     const std::vector<CaSuggestion>& entries) {
    TB_TRY(std::string account, default_client_bank_account(c));
    std::int32_t added = 0;
    for (const auto& e : entries) {
        if (!bookable(e)) continue;
        TB_TRY(bool unseen, key_unseen(c, matter_id, e.source_key));
        if (!unseen) continue;
        Transaction t = new_ca_transaction(matter_id, account);
        if (e.transaction_date) t.transaction_date = *e.transaction_date;
        t.transaction_type = e.transaction_type;
        t.category = e.category;
        t.direction = e.direction;
        t.amount_cents = t.net_amount_cents = e.amount_cents;
        t.description = e.title;
        t.status = TransactionStatus::pending;
        t.source_type = SourceType::suggested;
        t.source_tool = e.source_tool;
        t.source_key = e.source_key;
        t.notes = e.reason;
        TB_TRY_VOID(insert_ca_transaction(c, t));
        ++added;
    }
    return added;
}

Result<CaSyncResult> sync_expected_entries(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::vector<CaSuggestion> entries, suggest_ca_entries(c, matter_id));
    CaSyncResult out;
    out.matter_id = matter_id;
    for (const auto& e : entries) out.sources.push_back(e.source_tool);
    std::sort(out.sources.begin(), out.sources.end());
    out.sources.erase(std::unique(out.sources.begin(), out.sources.end()), out.sources.end());
    TB_TRY(out.suggested, insert_suggested_ca_transactions(c, matter_id, entries));
    return out;
}

Result<bool> expected_entries_unseen(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::vector<CaSuggestion> entries, suggest_ca_entries(c, matter_id));
    TB_TRY_VOID(default_client_bank_account(c));
    for (const auto& e : entries) {
        if (!bookable(e)) continue;
        TB_TRY(bool unseen, key_unseen(c, matter_id, e.source_key));
        if (unseen) return true;
    }
    return false;
}

Result<std::vector<Transaction>> accept_ca_suggestions(db::Connection& c, const std::string& matter_id,
                                                       const std::vector<std::string>& keys,
                                                       const std::optional<std::string>& actor) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    std::vector<Transaction> out;
    for (const auto& key : keys) {
        TB_TRY(auto id, live_key_row(c, matter_id, key));
        if (!id) continue;
        // A suggestion stored before the ledger bounded its amounts, or
        // brought by an older copy, is refused as a typed entry would be; the
        // command's transaction then keeps the keys before it unaccepted too.
        TB_TRY(Transaction held, fetch_ca_transaction(c, *id));
        if (held.source_type == SourceType::suggested) TB_TRY_VOID(check_entry_amount(held.amount_cents));
        TB_TRY(int changed, c.execute("UPDATE ca_transactions SET source_type = 'manual', status = 'pending', "
                                      "updated_at = ?1 WHERE id = ?2 AND source_type = 'suggested'",
                                      db::now_rfc3339(), *id));
        if (changed > 0) TB_TRY_VOID(insert_ca_audit_entry(c, matter_id, *id, "accept", actor, std::nullopt));
        TB_TRY(Transaction t, fetch_ca_transaction(c, *id));
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace tb::client_account

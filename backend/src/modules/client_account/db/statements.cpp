#include "modules/client_account/db/statements.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/euro_text.hpp"
#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/copies_removed.hpp"
#include "db/row_readers.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/docgen/documents.hpp"
#include "modules/client_account/engine/compliance.hpp"
#include "modules/client_account/engine/matching.hpp"
#include "modules/client_account/engine/reconciliation.hpp"
#include "modules/client_account/engine/statements.hpp"
#include "services/long_work/made_from.hpp"

namespace tb::client_account {

namespace {

// The one draft reconciliation of a bank account's period (arguments: the
// account, the period's start and end), read by a start and by its later swap.
constexpr const char* kDraftOfThePeriod =
    "FROM ca_reconciliations WHERE bank_account_id = ?1 AND period_start = ?2 AND period_end = ?3 AND "
    "status = 'draft' AND deleted_at IS NULL";

constexpr const char* kLineColumns =
    "id, import_id, bank_account_id, line_date, description, reference, amount_cents, direction, "
    "balance_after_cents, match_status, matched_transaction_id, match_confidence, match_reason";

constexpr const char* kReconColumns =
    "id, bank_account_id, period_start, period_end, statement_balance_cents, ledger_balance_cents, "
    "difference_cents, status, outstanding_items_json, completed_at, completed_by_profile_id, notes, created_at, "
    "updated_at, outstanding_pieces_id";

Result<BankStatementLine> read_line(const db::Row& r) {
    BankStatementLine l;
    TB_TRY(l.id, db::col_text(r, 0));
    TB_TRY(l.import_id, db::col_text(r, 1));
    TB_TRY(l.bank_account_id, db::col_text(r, 2));
    TB_TRY(l.line_date, db::col_text(r, 3));
    TB_TRY(l.description, db::col_text(r, 4));
    TB_TRY(l.reference, db::col_opt_text(r, 5));
    TB_TRY(l.amount_cents, db::col_int64(r, 6));
    TB_TRY(std::string direction, db::col_text(r, 7));
    l.direction = direction == "debit" ? TransactionDirection::debit : TransactionDirection::credit;
    TB_TRY(l.balance_after_cents, db::col_opt_int64(r, 8));
    TB_TRY(l.match_status, db::col_text(r, 9));
    TB_TRY(l.matched_transaction_id, db::col_opt_text(r, 10));
    TB_TRY(l.match_confidence, db::col_int32(r, 11));
    TB_TRY(l.match_reason, db::col_opt_text(r, 12));
    return l;
}

// A reconciliation's row as stored: its list in the row, or named pieces.
struct ReconRow {
    Reconciliation r;
    std::optional<std::string> pieces_id;
};

Result<ReconRow> read_recon_row(const db::Row& r) {
    ReconRow row;
    Reconciliation& x = row.r;
    TB_TRY(x.id, db::col_text(r, 0));
    TB_TRY(x.bank_account_id, db::col_text(r, 1));
    TB_TRY(x.period_start, db::col_text(r, 2));
    TB_TRY(x.period_end, db::col_text(r, 3));
    TB_TRY(x.statement_balance_cents, db::col_int64(r, 4));
    TB_TRY(x.ledger_balance_cents, db::col_int64(r, 5));
    TB_TRY(x.difference_cents, db::col_int64(r, 6));
    TB_TRY(x.status, db::col_text(r, 7));
    TB_TRY(x.outstanding_items_json, db::col_text(r, 8));
    TB_TRY(x.completed_at, db::col_opt_text(r, 9));
    TB_TRY(x.completed_by_profile_id, db::col_opt_text(r, 10));
    TB_TRY(x.notes, db::col_opt_text(r, 11));
    TB_TRY(std::string created, db::col_text(r, 12));
    TB_TRY(std::string updated, db::col_text(r, 13));
    TB_TRY(row.pieces_id, db::col_opt_text(r, 14));
    x.created_at = db::stored_utc(created);
    x.updated_at = db::stored_utc(updated);
    return row;
}

// What a reading needs of a row's list: all of it (an answer, a report), or
// only the figures it settles.
enum class ListNeeded { whole, figures };

// The row's figures, and its list when needed. A list kept in pieces was
// settled when it was stored, so its figures are read without it. Rows
// started before the outstanding items counted stored the bare difference;
// a list kept in the row is always worked out afresh.
Result<Reconciliation> settled(db::Connection& c, ReconRow row, ListNeeded needed) {
    if (!row.pieces_id) {
        settle_reconciliation_figures(row.r);
        return std::move(row.r);
    }
    settle_from_stored_difference(row.r);
    if (needed == ListNeeded::whole) {
        TB_TRY(auto pieces, db::read_rows<std::string>(c,
                                                       "SELECT items_json FROM ca_reconciliation_outstanding WHERE "
                                                       "pieces_id = ?1 ORDER BY piece",
                                                       [](const db::Row& r) { return db::col_text(r, 0); },
                                                       *row.pieces_id));
        row.r.outstanding_items_json = joined_pieces(pieces);
    }
    return std::move(row.r);
}

Result<std::vector<Reconciliation>> read_reconciliations(db::Connection& c, const std::string& where,
                                                         ListNeeded needed,
                                                         const std::optional<std::string>& arg = std::nullopt) {
    const std::string sql = std::string("SELECT ") + kReconColumns + " FROM ca_reconciliations WHERE deleted_at IS "
                            "NULL" + where + " ORDER BY period_end DESC, updated_at DESC, rowid DESC";
    // A blank id is still a value to look for (it finds nothing), not "no value".
    TB_TRY(std::vector<ReconRow> rows, arg ? db::read_rows<ReconRow>(c, sql, read_recon_row, *arg)
                                           : db::read_rows<ReconRow>(c, sql, read_recon_row));
    std::vector<Reconciliation> out;
    out.reserve(rows.size());
    for (auto& row : rows) {
        TB_TRY(Reconciliation r, settled(c, std::move(row), needed));
        out.push_back(std::move(r));
    }
    return out;
}

Result<BankAccount> live_account(db::Connection& c, const std::string& id) {
    TB_TRY(std::vector<BankAccount> accounts, list_bank_accounts(c));
    for (auto& a : accounts)
        if (a.id == id) return std::move(a);
    return AppError::not_found("Bank account not found: " + text::shown_id(id));
}

bool same_lines(const std::vector<BankStatementLine>& a, const std::vector<BankStatementLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].line_date != b[i].line_date || a[i].description != b[i].description ||
            a[i].reference != b[i].reference || a[i].amount_cents != b[i].amount_cents ||
            a[i].direction != b[i].direction)
            return false;
    return true;
}

std::int64_t signed_cents(TransactionDirection d, std::int64_t cents) {
    return d == TransactionDirection::debit ? -cents : cents;
}

// A text column in place, without a copy (valid until the row moves on).
std::string_view text_at(const db::Row& r, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(r.raw(), i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(r.raw(), i))) : std::string_view();
}

// What makes two statement lines the same movement: the date as written,
// the description, the reference, the amount and the direction.
using LineKey = std::tuple<std::string, std::string, std::optional<std::string>, std::int64_t, TransactionDirection>;

LineKey key_of(const BankStatementLine& l) {
    return {l.line_date, l.description, l.reference, l.amount_cents, l.direction};
}

// Drops from `lines` those the account's live imports already hold, each
// stored line answering for one line of the statement, and says how many.
Result<std::size_t> leave_out_stored_lines(db::Connection& c, const std::string& bank_account_id,
                                           std::vector<BankStatementLine>& lines) {
    if (lines.empty()) return std::size_t{0};
    std::set<std::string> days;
    for (const auto& l : lines) days.insert(l.line_date);
    std::map<LineKey, std::int64_t> held;
    TB_TRY_VOID(c.query("SELECT l.line_date, l.description, l.reference, l.amount_cents, l.direction, COUNT(*) FROM "
                        "ca_bank_statement_lines l JOIN ca_bank_imports i ON i.id = l.import_id WHERE "
                        "l.bank_account_id = ?1 AND l.deleted_at IS NULL AND i.deleted_at IS NULL AND l.line_date IN "
                        "(SELECT value FROM json_each(?2)) GROUP BY l.line_date, l.description, l.reference, "
                        "l.amount_cents, l.direction",
                        [&](const db::Row& r) {
                            const TransactionDirection direction = text_at(r, 4) == "debit"
                                                                       ? TransactionDirection::debit
                                                                       : TransactionDirection::credit;
                            held[{r.text(0), r.text(1), r.opt_text(2), r.int64(3), direction}] += r.int64(5);
                        },
                        bank_account_id, json::to_text(std::vector<std::string>(days.begin(), days.end()))));
    if (held.empty()) return std::size_t{0};
    std::vector<BankStatementLine> kept;
    kept.reserve(lines.size());
    std::size_t left_out = 0;
    for (auto& l : lines) {
        auto at = held.find(key_of(l));
        if (at != held.end() && at->second > 0) {
            --at->second;
            ++left_out;
            continue;
        }
        kept.push_back(std::move(l));
    }
    lines = std::move(kept);
    return left_out;
}

// What the matching engine reads of a ledger row (the rest stays default).
Result<Transaction> read_candidate(const db::Row& r) {
    Transaction t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.matter_id, db::col_opt_text(r, 1));
    TB_TRY(t.transaction_date, db::col_text(r, 2));
    TB_TRY(t.reference, db::col_opt_text(r, 3));
    TB_TRY(t.amount_cents, db::col_int64(r, 4));
    TB_TRY(std::string_view direction, db::col_text_view(r, 5));
    t.direction = from_stored<TransactionDirection>(direction);
    TB_TRY(std::string_view status, db::col_text_view(r, 6));
    t.status = from_stored<TransactionStatus>(status);
    TB_TRY(std::string_view source, db::col_text_view(r, 7));
    t.source_type = from_stored<SourceType>(source);
    return t;
}

}  // namespace

Result<BankImport> store_statement_import(db::Connection& c, const std::string& bank_account_id,
                                          std::vector<BankStatementLine> lines) {
    TB_TRY_VOID(live_account(c, bank_account_id));
    if (!lines.empty()) {
        TB_TRY(auto earlier, db::read_rows<std::string>(
                                 c,
                                 "SELECT id FROM ca_bank_imports WHERE bank_account_id = ?1 AND row_count = ?2 AND "
                                 "deleted_at IS NULL",
                                 [](const db::Row& r) { return db::col_text(r, 0); }, bank_account_id,
                                 static_cast<long long>(lines.size())));
        for (const auto& id : earlier) {
            TB_TRY(auto stored, list_import_lines(c, id));
            if (same_lines(stored, lines))
                return AppError::validation("This statement has already been imported into this bank account");
        }
    }
    // Exports of "the last 30 days" taken each fortnight overlap, and a line
    // the account already holds from an earlier live import would count its
    // movement twice in every reconciliation. Such lines are left out, by
    // count: a statement with two like lines on one day keeps both, less as
    // many as the account already holds.
    TB_TRY(std::size_t left_out, leave_out_stored_lines(c, bank_account_id, lines));
    if (left_out > 0 && lines.empty())
        return AppError::validation(
            "Every line of this statement has already been imported into this bank account from an earlier "
            "statement: nothing was stored");
    const std::string now = db::now_rfc3339();
    BankImport imp;
    imp.id = db::new_uuid_v4();
    imp.bank_account_id = bank_account_id;
    imp.import_date = now;
    imp.row_count = static_cast<std::int32_t>(lines.size());
    imp.lines_already_imported = static_cast<std::int32_t>(left_out);
    // The import names no file and no period: its lines carry their own dates.
    imp.created_at = db::stored_utc(now);
    imp.updated_at = imp.created_at;
    TB_TRY_VOID(c.execute("INSERT INTO ca_bank_imports (id, bank_account_id, import_date, import_format, period_start, "
                          "period_end, status, row_count, created_at, updated_at) VALUES (?1, ?2, ?3, 'csv', ?4, ?5, "
                          "'parsed', ?6, ?3, ?3)",
                          imp.id, imp.bank_account_id, now, imp.period_start, imp.period_end,
                          static_cast<long long>(imp.row_count)));
    for (auto& l : lines) {
        TB_TRY_VOID(c.execute("INSERT INTO ca_bank_statement_lines (id, import_id, bank_account_id, line_date, "
                              "description, reference, amount_cents, direction, match_status, match_confidence, "
                              "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'unmatched', 0, ?9, ?9)",
                              db::new_uuid_v4(), imp.id, bank_account_id, l.line_date, l.description, l.reference,
                              static_cast<long long>(l.amount_cents), stored_text(l.direction), now));
    }
    return imp;
}

Result<std::vector<BankStatementLine>> list_import_lines(db::Connection& c, const std::string& import_id) {
    return db::read_rows<BankStatementLine>(c,
                                          std::string("SELECT ") + kLineColumns +
                                            " FROM ca_bank_statement_lines WHERE import_id = ?1 AND deleted_at IS "
                                            "NULL ORDER BY rowid",
                                        read_line, import_id);
}

Result<std::string> import_of_line(db::Connection& c, const std::string& line_id) {
    TB_TRY(auto found, db::read_single_opt(c,
                                           "SELECT import_id FROM ca_bank_statement_lines WHERE id = ?1 AND "
                                           "deleted_at IS NULL",
                                           db::col_text, line_id));
    if (!found) return AppError::not_found("Statement line not found: " + text::shown_id(line_id));
    return std::move(*found);
}

Result<std::vector<ProposedMatch>> propose_import_matches(db::Connection& c, const std::string& import_id) {
    TB_TRY(std::vector<BankStatementLine> lines, list_import_lines(c, import_id));
    if (lines.empty()) return std::vector<ProposedMatch>{};
    // Only rows that can be proposed at all: booked, live, not void and tied
    // to no line yet, in the ledger's order (the engine's tie-break).
    TB_TRY(std::vector<Transaction> txs,
           db::read_rows<Transaction>(
               c,
               "SELECT id, matter_id, transaction_date, reference, amount_cents, direction, status, source_type "
               "FROM ca_transactions WHERE bank_account_id = ?1 AND deleted_at IS NULL AND source_type <> "
               "'suggested' AND status <> 'void' AND bank_statement_line_id IS NULL ORDER BY transaction_date, "
               "sort_order, created_at, id",
               read_candidate, lines.front().bank_account_id));
    TB_TRY(CaSettings s, load_ca_settings(c));
    std::vector<MatchSuggestion> suggestions = match_statement_lines(lines, txs, s.reconciliation_tolerance_cents);
    std::unordered_map<std::string_view, const Transaction*> by_id;
    by_id.reserve(suggestions.size());
    for (const auto& t : txs) by_id.emplace(t.id, &t);
    std::vector<ProposedMatch> out;
    out.reserve(suggestions.size());
    for (auto& sug : suggestions) {
        const Transaction& t = *by_id.at(sug.transaction_id);
        out.push_back({std::move(sug), t.matter_id, t.transaction_date, t.reference, t.amount_cents, t.direction});
    }
    return out;
}

Result<std::vector<MatchSuggestion>> suggest_import_matches(db::Connection& c, const std::string& import_id) {
    TB_TRY(std::vector<ProposedMatch> proposed, propose_import_matches(c, import_id));
    std::vector<MatchSuggestion> out;
    out.reserve(proposed.size());
    for (auto& p : proposed) out.push_back(std::move(p.suggestion));
    return out;
}

Result<AppliedMatches> apply_proposed_matches(db::Connection& c, const std::string& import_id,
                                              const std::vector<ProposedMatch>& proposed) {
    AppliedMatches out;
    const std::string now = db::now_rfc3339();
    for (const auto& p : proposed) {
        const MatchSuggestion& s = p.suggestion;
        TB_TRY(std::int64_t line_free,
               db::read_count(c,
                              "SELECT COUNT(*) FROM ca_bank_statement_lines WHERE id = ?1 AND match_status = "
                              "'unmatched' AND deleted_at IS NULL",
                              s.statement_line_id));
        if (line_free == 0) continue;
        // The row as it was proposed: still free and moving the same money
        // on the same day under the same reference. A row changed since is
        // left for the next run to judge again.
        TB_TRY(int tied, c.execute("UPDATE ca_transactions SET bank_statement_line_id = ?1, status = 'reconciled', "
                                   "updated_at = ?2 WHERE id = ?3 AND deleted_at IS NULL AND bank_statement_line_id "
                                   "IS NULL AND status <> 'void' AND source_type <> 'suggested' AND amount_cents = "
                                   "?4 AND direction = ?5 AND transaction_date = ?6 AND reference IS ?7",
                                   s.statement_line_id, now, s.transaction_id, static_cast<long long>(p.amount_cents),
                                   stored_text(p.direction), p.transaction_date, p.reference));
        if (tied == 0) continue;
        TB_TRY_VOID(c.execute("UPDATE ca_bank_statement_lines SET match_status = 'matched', "
                              "matched_transaction_id = ?1, match_confidence = ?2, match_reason = ?3, "
                              "updated_at = ?4 WHERE id = ?5",
                              s.transaction_id, s.confidence, s.reason, now, s.statement_line_id));
        if (p.matter_id) out.matter_ids.insert(*p.matter_id);
        ++out.applied;
    }
    if (out.applied > 0)
        TB_TRY_VOID(c.execute("UPDATE ca_bank_imports SET status = 'matched', updated_at = ?1 WHERE id = ?2", now,
                              import_id));
    return out;
}

Result<WorkedReconciliation> work_out_reconciliation(db::Connection& c, const std::string& bank_account_id,
                                                     const std::string& period_start, const std::string& period_end) {
    const auto start = dates::parse_iso_date(period_start);
    const auto end = dates::parse_iso_date(period_end);
    if (!start || period_start.size() != 10) return AppError::validation("Period start is not a date: " + period_start);
    if (!end || period_end.size() != 10) return AppError::validation("Period end is not a date: " + period_end);
    if (*start > *end) return AppError::validation("The period ends before it starts");
    TB_TRY(BankAccount account, live_account(c, bank_account_id));

    // Both sides at the period's end. A row matched to a line the bank shows
    // only after that day is still outstanding on that day, and a line
    // matched to a row the ledger holds only later is not yet in the ledger.
    // Each side is read once, in the order it is stored (a ledger of years
    // is read straight through, never row by row through another table),
    // and the two are tied together here by the lines' positions.
    struct Line {
        std::string id;
        std::string import_id;
        std::optional<dates::Day> day;
        std::optional<std::string> matched;  // the row a matched line records
        std::int64_t amount_cents = 0;
        TransactionDirection direction = TransactionDirection::credit;
        bool shown = false;      // on the statement by the end
        bool in_ledger = false;  // its row is in the ledger by the end
        std::optional<std::string> paired;  // the unmatched row recording the same movement
    };
    std::vector<Line> lines;
    TB_TRY_VOID(c.query("SELECT id, line_date, amount_cents, direction, match_status, matched_transaction_id, "
                        "import_id FROM ca_bank_statement_lines WHERE bank_account_id = ?1 AND deleted_at IS NULL "
                        "ORDER BY rowid",
                        [&](const db::Row& r) {
                            Line l;
                            l.id = r.text(0);
                            l.import_id = r.text(6);
                            l.day = statement_day(text_at(r, 1));
                            l.shown = l.day && *l.day <= *end;
                            l.amount_cents = r.int64(2);
                            l.direction = text_at(r, 3) == "debit" ? TransactionDirection::debit
                                                                    : TransactionDirection::credit;
                            if (text_at(r, 4) == "matched") l.matched = r.opt_text(5);
                            lines.push_back(std::move(l));
                        },
                        bank_account_id));
    std::unordered_map<std::string_view, std::size_t> line_at;
    line_at.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) line_at.emplace(lines[i].id, i);

    // The ledger's rows by the period's end: booked, live, not void, dated by
    // a real day no later than the end (text order is date order for a
    // well-formed date, and a date that is not one never counts).
    const std::string booked_by_end =
        " FROM ca_transactions WHERE bank_account_id = ?1 AND deleted_at IS NULL AND source_type <> 'suggested' AND "
        "status <> 'void' AND transaction_date = date(transaction_date) AND transaction_date <= ?2";
    struct Outstanding {
        OutstandingItem item;
        std::int64_t sort_order = 0;
        std::string created_at;
        bool free = false;  // tied to no statement line
    };
    std::vector<Outstanding> open;
    std::int64_t ledger = account.opening_balance_cents;
    TB_TRY_VOID(c.query(
        "SELECT id, transaction_date, description, amount_cents, direction, bank_statement_line_id, sort_order, "
        "created_at" + booked_by_end,
        [&](const db::Row& r) {
            const std::string_view id = text_at(r, 0);
            const TransactionDirection direction =
                text_at(r, 4) == "debit" ? TransactionDirection::debit : TransactionDirection::credit;
            const std::int64_t amount = r.int64(3);
            ledger = money::add_cents(ledger, signed_cents(direction, amount));
            bool on_statement = false;
            if (!r.is_null(5))
                if (auto at = line_at.find(text_at(r, 5)); at != line_at.end()) {
                    Line& l = lines[at->second];
                    on_statement = l.shown;
                    if (l.matched && *l.matched == id) l.in_ledger = true;  // the two records of one movement
                }
            if (!on_statement)
                open.push_back({{"not_on_statement", std::string(id), r.text(1), r.text(2), amount, direction},
                                r.int64(6),
                                r.text(7),
                                r.is_null(5)});
        },
        bank_account_id, period_end));
    // The ledger's order: date, then the order entered.
    std::sort(open.begin(), open.end(), [](const Outstanding& a, const Outstanding& b) {
        return std::tie(a.item.date, a.sort_order, a.created_at, a.item.id) <
               std::tie(b.item.date, b.sort_order, b.created_at, b.item.id);
    });
    // A shown line matched to a row that does not point back at it is
    // looked up by the row's id; so are the descriptions of the lines that
    // are not in the ledger (few: the rest are never copied).
    std::vector<std::string> ask_rows;
    for (const auto& l : lines)
        if (l.shown && l.matched && !l.in_ledger) ask_rows.push_back(*l.matched);
    std::unordered_set<std::string> booked_rows;
    if (!ask_rows.empty())
        TB_TRY_VOID(c.query("SELECT id" + booked_by_end + " AND id IN (SELECT value FROM json_each(?3))",
                            [&](const db::Row& r) { booked_rows.insert(r.text(0)); }, bank_account_id, period_end,
                            json::to_text(ask_rows)));
    std::vector<std::string> ask_lines;
    for (auto& l : lines) {
        if (l.shown && l.matched && !l.in_ledger && booked_rows.count(*l.matched)) l.in_ledger = true;
        if (l.shown && !l.in_ledger) ask_lines.push_back(l.id);
    }
    // A payment booked by hand after its statement was imported is on both
    // sides but tied by no match: the statement's balance already holds it,
    // so it is no unpresented cheque (nor a lodgement still to come), and
    // the line is no entry the ledger lacks. A row tied to no line and a
    // shown line matched to nothing that move the same money the same way
    // are taken as that one movement, the pairs nearest in date first (then
    // the ledger's order, then the statement's), each row and line once, and
    // listed once, as still to be matched. The bank shows a movement on the
    // day or after it, up to the six months a cheque stays good; an entry
    // booked by hand may carry a day up to a week after the bank's.
    constexpr std::int64_t kBookedLateDays = 7, kPresentedWithinDays = 183;
    std::map<std::pair<std::int64_t, TransactionDirection>, std::vector<std::size_t>> unmatched_lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].shown && !lines[i].in_ledger && !lines[i].matched)
            unmatched_lines[{lines[i].amount_cents, lines[i].direction}].push_back(i);
    std::vector<std::tuple<std::int64_t, std::size_t, std::size_t>> pairs;  // gap, row, line
    if (!unmatched_lines.empty())
        for (std::size_t o = 0; o < open.size(); ++o) {
            if (!open[o].free) continue;
            auto bucket = unmatched_lines.find({open[o].item.amount_cents, open[o].item.direction});
            const auto booked_on = dates::parse_iso_date(open[o].item.date);
            if (bucket == unmatched_lines.end() || !booked_on) continue;
            for (std::size_t i : bucket->second) {
                const std::int64_t after = (*lines[i].day - *booked_on).count();
                if (after < -kBookedLateDays || after > kPresentedWithinDays) continue;
                pairs.emplace_back(std::llabs(static_cast<long long>(after)), o, i);
            }
        }
    std::sort(pairs.begin(), pairs.end());
    std::vector<bool> row_paired(open.size(), false);
    for (const auto& [gap, o, i] : pairs) {
        if (row_paired[o] || lines[i].paired) continue;
        row_paired[o] = true;
        lines[i].paired = open[o].item.id;
    }
    std::vector<OutstandingItem> items;
    items.reserve(open.size());
    for (std::size_t o = 0; o < open.size(); ++o)
        if (!row_paired[o]) items.push_back(std::move(open[o].item));

    std::unordered_map<std::string, std::string> descriptions;
    if (!ask_lines.empty())
        TB_TRY_VOID(c.query("SELECT id, description FROM ca_bank_statement_lines WHERE id IN (SELECT value FROM "
                            "json_each(?1))",
                            [&](const db::Row& r) { descriptions.emplace(r.text(0), r.text(1)); },
                            json::to_text(ask_lines)));

    std::int64_t statement = account.opening_balance_cents;
    for (const auto& l : lines) {
        if (!l.shown) continue;
        statement = money::add_cents(statement, signed_cents(l.direction, l.amount_cents));
        if (!l.in_ledger)
            items.push_back({l.paired ? "not_matched" : "not_in_ledger", l.id, dates::format_iso_date(*l.day),
                             descriptions[l.id], l.amount_cents, l.direction, l.import_id, l.paired});
    }
    WorkedReconciliation w;
    Reconciliation& r = w.reconciliation;
    r.bank_account_id = bank_account_id;
    r.period_start = period_start;
    r.period_end = period_end;
    r.statement_balance_cents = statement;
    r.ledger_balance_cents = ledger;
    settle_reconciliation_figures(r, outstanding_totals(items));
    w.pieces = outstanding_pieces(items);
    r.outstanding_items_json = joined_pieces(w.pieces);
    if (w.pieces.size() <= 1) w.pieces.clear();  // short: it goes in the row
    return w;
}

Result<void> store_outstanding_piece(db::Connection& c, const std::string& pieces_id, std::size_t index,
                                     const std::string& items_json) {
    TB_TRY_VOID(c.execute("INSERT INTO ca_reconciliation_outstanding (pieces_id, piece, written_at, items_json) "
                          "VALUES (?1, ?2, ?3, ?4)",
                          pieces_id, static_cast<long long>(index), db::now_rfc3339(), items_json));
    return {};
}

Result<StoredReconciliation> store_reconciliation(db::Connection& c, Reconciliation r,
                                                  const std::optional<std::string>& pieces_id,
                                                  std::size_t piece_count,
                                                  const std::optional<LeadingPieces>& leading) {
    TB_TRY_VOID(live_account(c, r.bank_account_id));
    std::optional<std::string> list = pieces_id;
    if (pieces_id && leading) {
        // Only while the draft is as it was when its list was compared.
        TB_TRY(std::int64_t same, db::read_count(c,
                                                 "SELECT COUNT(*) FROM ca_reconciliations WHERE bank_account_id = "
                                                 "?1 AND period_start = ?2 AND period_end = ?3 AND status = 'draft' "
                                                 "AND deleted_at IS NULL AND outstanding_pieces_id = ?4 AND "
                                                 "updated_at = ?5",
                                                 r.bank_account_id, r.period_start, r.period_end, leading->list,
                                                 leading->updated_at));
        if (same != 1) return long_work::changed_while_made();
        const long long lead = static_cast<long long>(leading->count);
        const db::CopiesRemovedFast copies(c);
        TB_TRY_VOID(c.execute("DELETE FROM ca_reconciliation_outstanding WHERE pieces_id = ?1 AND piece >= ?2",
                              leading->list, lead));
        TB_TRY(int moved, c.execute("UPDATE ca_reconciliation_outstanding SET pieces_id = ?1 WHERE pieces_id = ?2 "
                                    "AND piece >= ?3",
                                    leading->list, *pieces_id, lead));
        if (moved != static_cast<int>(piece_count) - lead) return long_work::changed_while_made();
        list = leading->list;
    }
    if (list) {
        TB_TRY(std::int64_t written, db::read_count(c,
                                                    "SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE "
                                                    "pieces_id = ?1",
                                                    *list));
        if (written != static_cast<std::int64_t>(piece_count)) return long_work::changed_while_made();
    }
    // Long lists are in their pieces; the row keeps an empty one.
    const std::string in_row = list ? std::string("[]") : r.outstanding_items_json;
    const std::string now = db::now_rfc3339();
    struct Draft {
        std::string id, created_at;
        std::optional<std::string> pieces_id;
    };
    TB_TRY(std::optional<Draft> draft,
           db::read_optional<Draft>(
               c,
               std::string("SELECT id, created_at, outstanding_pieces_id ") + kDraftOfThePeriod,
               [](const db::Row& row) -> Result<Draft> {
                   Draft d;
                   TB_TRY(d.id, db::col_text(row, 0));
                   TB_TRY(d.created_at, db::col_text(row, 1));
                   TB_TRY(d.pieces_id, db::col_opt_text(row, 2));
                   return d;
               },
               r.bank_account_id, r.period_start, r.period_end));
    StoredReconciliation out;
    r.updated_at = db::stored_utc(now);
    if (draft) {
        r.id = draft->id;
        r.created_at = db::stored_utc(draft->created_at);
        // A draft of an earlier release may hold a long list in its row, a
        // copy of ledger entries like the pieces: replaced, its pages are
        // freed without being written over.
        const db::CopiesRemovedFast copies(c);
        TB_TRY_VOID(c.execute("UPDATE ca_reconciliations SET statement_balance_cents = ?1, ledger_balance_cents = ?2, "
                              "difference_cents = ?3, outstanding_items_json = ?4, outstanding_pieces_id = ?5, "
                              "updated_at = ?6 WHERE id = ?7",
                              static_cast<long long>(r.statement_balance_cents),
                              static_cast<long long>(r.ledger_balance_cents),
                              static_cast<long long>(r.difference_cents), in_row, list, now, r.id));
        if (draft->pieces_id != list) out.replaced_pieces = draft->pieces_id;
    } else {
        r.id = db::new_uuid_v4();
        r.created_at = r.updated_at;
        TB_TRY_VOID(c.execute("INSERT INTO ca_reconciliations (id, bank_account_id, period_start, period_end, "
                              "statement_balance_cents, ledger_balance_cents, difference_cents, status, "
                              "outstanding_items_json, outstanding_pieces_id, created_at, updated_at) VALUES (?1, ?2, "
                              "?3, ?4, ?5, ?6, ?7, 'draft', ?8, ?9, ?10, ?10)",
                              r.id, r.bank_account_id, r.period_start, r.period_end,
                              static_cast<long long>(r.statement_balance_cents),
                              static_cast<long long>(r.ledger_balance_cents),
                              static_cast<long long>(r.difference_cents), in_row, list, now));
    }
    r.status = "draft";
    out.reconciliation = std::move(r);
    return out;
}

Result<DraftList> draft_list_against(db::Connection& c, const Reconciliation& r,
                                     const std::vector<std::string>& pieces) {
    TB_TRY(std::optional<DraftList> named,
           db::read_optional<DraftList>(
               c,
               std::string("SELECT outstanding_pieces_id, updated_at ") + kDraftOfThePeriod,
               [](const db::Row& row) -> Result<DraftList> {
                   DraftList d;
                   TB_TRY(d.pieces_id, db::col_opt_text(row, 0));
                   TB_TRY(d.updated_at, db::col_text(row, 1));
                   return d;
               },
               r.bank_account_id, r.period_start, r.period_end));
    DraftList out;
    if (!named || !named->pieces_id || pieces.empty()) return out;
    out = std::move(*named);
    // Piece by piece as they are read, so that no second copy of a long list
    // is held.
    std::size_t at = 0;
    bool same = true;
    TB_TRY_VOID(c.query("SELECT items_json FROM ca_reconciliation_outstanding WHERE pieces_id = ?1 ORDER BY piece",
                        [&](const db::Row& row) {
                            same = same && at < pieces.size() && text_at(row, 0) == pieces[at];
                            if (same) out.same_leading = at + 1;
                            ++at;
                        },
                        *out.pieces_id));
    out.whole = same && at == pieces.size();
    return out;
}

Result<std::vector<std::string>> unnamed_lists(db::Connection& c, const std::string& written_before) {
    // The lists by their key alone (the key's own index holds them all),
    // then the few no row names looked at one by one: the lists' text is
    // never read to find them.
    TB_TRY(std::vector<std::string> unnamed,
           db::read_rows<std::string>(c,
                                      "SELECT DISTINCT pieces_id FROM ca_reconciliation_outstanding WHERE pieces_id NOT "
                                      "IN (SELECT outstanding_pieces_id FROM ca_reconciliations WHERE "
                                      "outstanding_pieces_id IS NOT NULL)",
                                      [](const db::Row& r) { return db::col_text(r, 0); }));
    std::vector<std::string> out;
    for (auto& id : unnamed) {
        TB_TRY(std::int64_t stale, db::read_count(c,
                                                  "SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE "
                                                  "pieces_id = ?1 AND written_at < ?2",
                                                  id, written_before));
        if (stale > 0) out.push_back(std::move(id));
    }
    return out;
}

Result<std::size_t> remove_unnamed_pieces(db::Connection& c, const std::string& pieces_id, std::size_t limit) {
    // The pieces are copies of ledger entries, which stay in the ledger.
    const db::CopiesRemovedFast copies(c);
    TB_TRY(int removed,
           c.execute("DELETE FROM ca_reconciliation_outstanding WHERE rowid IN (SELECT o.rowid FROM "
                     "ca_reconciliation_outstanding o WHERE o.pieces_id = ?1 AND NOT EXISTS (SELECT 1 FROM "
                     "ca_reconciliations r WHERE r.outstanding_pieces_id = o.pieces_id) LIMIT ?2)",
                     pieces_id, static_cast<long long>(limit)));
    return static_cast<std::size_t>(removed);
}

Result<void> complete_reconciliation(db::Connection& c, const std::string& id,
                                     const std::optional<std::string>& actor) {
    TB_TRY(auto found, read_reconciliations(c, " AND id = ?1", ListNeeded::figures, id));
    if (found.empty()) return AppError::not_found("Reconciliation not found: " + text::shown_id(id));
    const Reconciliation& r = found.front();
    if (r.status == "completed" || r.completed_at)
        return AppError::validation("This reconciliation is already completed");
    if (r.difference_cents != 0)
        return AppError::validation(
            "Only a balanced reconciliation can be completed: the adjusted bank balance " +
            money::euro_cents(r.adjusted_balance_cents) + " differs from the client ledger " +
            money::euro_cents(r.ledger_balance_cents) + " by " + money::euro_cents(r.difference_cents));
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("UPDATE ca_reconciliations SET status = 'completed', completed_at = ?1, "
                          "completed_by_profile_id = ?2, updated_at = ?1 WHERE id = ?3 AND deleted_at IS NULL",
                          now, actor, id));
    return {};
}

Result<Reconciliation> read_reconciliation_by_id(db::Connection& c, const std::string& id) {
    TB_TRY(auto found, read_reconciliations(c, " AND id = ?1", ListNeeded::whole, id));
    if (found.empty()) return AppError::not_found("Reconciliation not found: " + text::shown_id(id));
    return std::move(found.front());
}

Result<std::vector<Reconciliation>> list_reconciliations(db::Connection& c) {
    return read_reconciliations(c, "", ListNeeded::whole);
}

namespace {

Result<std::optional<Reconciliation>> latest_of(db::Connection& c, const std::string& bank_account_id,
                                                ListNeeded needed) {
    TB_TRY(auto rows, read_reconciliations(c, " AND bank_account_id = ?1", needed, bank_account_id));
    if (rows.empty()) return std::optional<Reconciliation>{};
    return std::optional<Reconciliation>(std::move(rows.front()));
}

}  // namespace

Result<std::optional<Reconciliation>> latest_reconciliation(db::Connection& c, const std::string& bank_account_id) {
    return latest_of(c, bank_account_id, ListNeeded::whole);
}

Result<std::int32_t> count_open_reconciliations(db::Connection& c) {
    TB_TRY(std::vector<Reconciliation> open,
           read_reconciliations(c, " AND completed_at IS NULL", ListNeeded::figures));
    // One a bank account and period, whatever an older release left beside it.
    std::set<std::tuple<std::string, std::string, std::string>> periods;
    for (const auto& r : open)
        if (r.difference_cents != 0) periods.emplace(r.bank_account_id, r.period_start, r.period_end);
    return static_cast<std::int32_t>(periods.size());
}

Result<std::vector<ComplianceFlag>> bank_account_flags(db::Connection& c) {
    TB_TRY(std::vector<BankAccount> accounts, list_bank_accounts(c));
    std::vector<ComplianceFlag> out;
    for (const auto& a : accounts) {
        if (!a.is_active) continue;
        TB_TRY(std::int64_t booked,
               c.scalar_int("SELECT COALESCE(tb_sum_cents(balance_cents), 0) FROM ca_ledger_balances WHERE bank_account_id = ?1",
                            a.id));
        TB_TRY(std::optional<Reconciliation> latest, latest_of(c, a.id, ListNeeded::figures));
        std::optional<std::int64_t> statement;
        if (latest) statement = latest->statement_balance_cents;
        for (auto& f : evaluate_bank_account(a, money::add_cents(a.opening_balance_cents, booked), statement)) out.push_back(std::move(f));
    }
    // A breach before a warning, each in the accounts' own order.
    std::stable_partition(out.begin(), out.end(), [](const ComplianceFlag& f) { return f.severity == FlagSeverity::red; });
    return out;
}

Result<bool> reconciliation_overdue(db::Connection& c, std::int32_t overdue_days, dates::Day today) {
    const auto limit = dates::add_days(today, -static_cast<std::int64_t>(overdue_days));
    if (!limit) return false;
    TB_TRY(std::int64_t n,
           db::read_count(c,
                          "SELECT COUNT(*) FROM ca_bank_accounts a WHERE a.deleted_at IS NULL AND a.is_active <> 0 AND "
                          "EXISTS (SELECT 1 FROM ca_transactions t WHERE t.bank_account_id = a.id AND t.deleted_at IS "
                          "NULL AND t.source_type <> 'suggested' AND t.status <> 'void' AND t.transaction_date < ?1) AND NOT EXISTS (SELECT 1 "
                          "FROM ca_reconciliations r WHERE r.bank_account_id = a.id AND r.deleted_at IS NULL AND "
                          "r.period_end >= ?1)",
                          dates::format_iso_date(*limit)));
    return n > 0;
}

}  // namespace tb::client_account

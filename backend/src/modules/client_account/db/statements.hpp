#pragma once
// The bank side's stores: imported statements and their lines, matches
// applied to the ledger, and reconciliations with their figures. Callers
// hold the database lock and own the transaction.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/iso_date.hpp"
#include "db/sqlite.hpp"
#include "modules/client_account/records/detail.hpp"
#include "modules/client_account/records/statements.hpp"

namespace tb::client_account {

// Stores the lines as one import into the live account (NotFound "Bank
// account not found: <id>"). The same lines already imported into that
// account are refused (Validation), so one statement is never counted twice.
Result<BankImport> store_statement_import(db::Connection& c, const std::string& bank_account_id,
                                          std::vector<StatementLine> lines);
// The import's live lines in statement order.
Result<std::vector<StatementLine>> list_import_lines(db::Connection& c, const std::string& import_id);
// A proposal with what the ledger row looked like when it was made, so that
// applying it later can tell whether the row has changed since.
struct ProposedMatch {
    MatchSuggestion suggestion;
    std::optional<std::string> matter_id;
    std::string transaction_date;
    std::optional<std::string> reference;
    std::int64_t amount_cents = 0;
    TransactionDirection direction = TransactionDirection::credit;
};
// The proposals for the import's lines among its account's ledger rows, with
// the firm's tolerance; an unknown import has none. Reads only, so it runs
// on a reader while saves go on.
Result<std::vector<ProposedMatch>> propose_import_matches(db::Connection& c, const std::string& import_id);
Result<std::vector<MatchSuggestion>> suggest_import_matches(db::Connection& c, const std::string& import_id);

struct AppliedMatches {
    std::int32_t applied = 0;
    std::set<std::string> matter_ids;  // the matters whose rows were reconciled
};
// Ties each proposal to its line and marks the row reconciled, where the line
// is still unmatched and the row is as it was proposed (free, not void, the
// same amount, direction, date and reference); anything else is left alone.
// The import is "matched" once any is. Short: the caller's write transaction
// holds only these updates.
Result<AppliedMatches> apply_proposed_matches(db::Connection& c, const std::string& import_id,
                                              const std::vector<ProposedMatch>& proposed);

// The account's figures at the period's end: the ledger (opening balance and
// the booked, live rows to that day), the statement (opening balance and the
// imported lines to that day), their difference and what stands between
// them. Periods are "%Y-%m-%d", the start not after the end (Validation).
// Reads only (no id or times yet): it is worked out on a reader.
Result<Reconciliation> work_out_reconciliation(db::Connection& c, const std::string& bank_account_id,
                                               const std::string& period_start, const std::string& period_end);
// Stores the figures as a new draft when the account is still live.
Result<Reconciliation> store_reconciliation(db::Connection& c, Reconciliation r);
// Marks a balanced draft complete by `actor` (the compliance partner's sign-off
// stays on the printed report): NotFound for an unknown id, Validation for one
// already completed or whose two sides differ by anything at all.
Result<Reconciliation> complete_reconciliation(db::Connection& c, const std::string& id,
                                               const std::optional<std::string>& actor);
// Every live reconciliation, latest period end first.
Result<std::vector<Reconciliation>> list_reconciliations(db::Connection& c);

// The account's reconciliation with the latest period end, if any.
Result<std::optional<Reconciliation>> latest_reconciliation(db::Connection& c, const std::string& bank_account_id);
// The checks of every active bank account: overdrawn on the books or on its
// latest statement (red), a client account named without "client" (amber);
// the red ones first.
Result<std::vector<ComplianceFlag>> bank_account_flags(db::Connection& c);
// Reconciliations not completed whose two sides do not agree.
Result<std::int32_t> count_open_reconciliations(db::Connection& c);
// Whether an active account holding booked rows older than `overdue_days`
// has no reconciliation whose period ended within those days of `today`.
Result<bool> reconciliation_overdue(db::Connection& c, std::int32_t overdue_days, dates::Day today);

}  // namespace tb::client_account

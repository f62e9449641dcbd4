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
// account are refused (Validation), so one statement is never counted twice;
// so is a statement every line of which an earlier import holds. Lines an
// earlier import already holds are left out, one for one, and counted in
// `lines_already_imported`; `row_count` is the number stored.
Result<BankImport> store_statement_import(db::Connection& c, const std::string& bank_account_id,
                                          std::vector<BankStatementLine> lines);
// The import's live lines in statement order.
Result<std::vector<BankStatementLine>> list_import_lines(db::Connection& c, const std::string& import_id);
// The import a live statement line came in with (NotFound "Statement line
// not found: <id>").
Result<std::string> import_of_line(db::Connection& c, const std::string& line_id);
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
struct WorkedReconciliation {
    Reconciliation reconciliation;  // the figures and the whole outstanding list
    // The same list in pieces, to be written ahead of the row, each in a
    // short write of its own; none when it is short enough to go in the row.
    std::vector<std::string> pieces;
};
Result<WorkedReconciliation> work_out_reconciliation(db::Connection& c, const std::string& bank_account_id,
                                                     const std::string& period_start, const std::string& period_end);
// One piece of an outstanding list, written before the row that names it.
Result<void> store_outstanding_piece(db::Connection& c, const std::string& pieces_id, std::size_t index,
                                     const std::string& items_json);

struct StoredReconciliation {
    Reconciliation reconciliation;
    std::optional<std::string> replaced_pieces;  // the pieces the draft named before, now named by none
};
// The leading pieces a new list has in common with the list the period's
// draft names (`list`, as the draft stood when it was `updated_at`): the new
// list keeps them where they are, and only its end, written ahead under a
// list id of its own, takes the place of the draft's end as the row is
// stored. The draft's leading pieces are not written again, nor read.
struct LeadingPieces {
    std::string list;
    std::size_t count = 0;
    std::string updated_at;
};
// Stores the figures as the period's draft while the account is live: the
// account's draft of that period, when there is one, is brought up to date
// (it keeps its id and its start); otherwise a new draft is made. A
// completed reconciliation of the period is left as it is. `pieces_id` names
// the `piece_count` pieces of the list written ahead, when it was; with
// `leading`, only the pieces past the lead were, and the list is the draft's
// own, its end replaced in the same write. One missing (removed meanwhile),
// or a draft stored again since, stores nothing and answers
// changed_while_made.
Result<StoredReconciliation> store_reconciliation(db::Connection& c, Reconciliation r,
                                                  const std::optional<std::string>& pieces_id,
                                                  std::size_t piece_count,
                                                  const std::optional<LeadingPieces>& leading = std::nullopt);
// The period's draft's list against `pieces`, piece by piece: its id, and
// how many of its leading pieces are the same, in the same places.
struct DraftList {
    std::optional<std::string> pieces_id;  // none: no draft, or its list is in its row
    std::string updated_at;
    std::size_t same_leading = 0;
    bool whole = false;  // every piece the same, and as many (nothing changed)
};
Result<DraftList> draft_list_against(db::Connection& c, const Reconciliation& r, const std::vector<std::string>& pieces);
// The lists that no reconciliation names with a piece written before
// `written_before` (what a run that stopped before its row was stored left,
// or a removal that stopped half-way): read on a reader, so that finding
// them never holds the writer.
Result<std::vector<std::string>> unnamed_lists(db::Connection& c, const std::string& written_before);
// Removes up to `limit` pieces of the list `pieces_id` while no
// reconciliation names it. Answers how many it removed.
Result<std::size_t> remove_unnamed_pieces(db::Connection& c, const std::string& pieces_id, std::size_t limit);
// Marks a balanced draft complete by `actor` (the compliance partner's sign-off
// stays on the printed report): NotFound for an unknown id, Validation for one
// already completed or whose two sides differ by anything at all.
Result<void> complete_reconciliation(db::Connection& c, const std::string& id,
                                     const std::optional<std::string>& actor);
// One live reconciliation with its whole outstanding list (NotFound).
Result<Reconciliation> read_reconciliation_by_id(db::Connection& c, const std::string& id);
// Every live reconciliation, latest period end first, then the latest worked.
Result<std::vector<Reconciliation>> list_reconciliations(db::Connection& c);

// The account's reconciliation with the latest period end (the latest worked
// of that period), if any.
Result<std::optional<Reconciliation>> latest_reconciliation(db::Connection& c, const std::string& bank_account_id);
// The checks of every active bank account: overdrawn on the books or on its
// latest statement (red), a client account named without "client" (amber);
// the red ones first.
Result<std::vector<ComplianceFlag>> bank_account_flags(db::Connection& c);
// Reconciliations not completed whose two sides do not agree: one a bank
// account and period.
Result<std::int32_t> count_open_reconciliations(db::Connection& c);
// Whether an active account holding booked rows older than `overdue_days`
// has no reconciliation whose period ended within those days of `today`.
Result<bool> reconciliation_overdue(db::Connection& c, std::int32_t overdue_days, dates::Day today);

}  // namespace tb::client_account

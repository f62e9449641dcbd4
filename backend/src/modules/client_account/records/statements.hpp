#pragma once
// The bank side of the books: what a statement file reads as, one stored
// import, the proposals that tie statement lines to ledger rows, and the
// reconciliation of an account for a period.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/client_account/records/enums.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tb::client_account {

// What a statement file reads as, before anything is stored.
struct CsvPreview {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    CsvColumnMap detected_columns;
    bool operator==(const CsvPreview&) const = default;
};
TB_JSON_RECORD(CsvPreview)

struct BankImport {
    std::string id;
    std::string bank_account_id;
    std::string import_date;  // RFC 3339
    std::optional<std::string> file_name;
    std::string import_format = "csv";
    std::optional<std::string> period_start;  // none: an import keeps no period of its own
    std::optional<std::string> period_end;
    std::string status = "parsed";  // then "matched"
    std::int32_t row_count = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    // Lines of the file left out because an earlier import of the account
    // already holds them (overlapping exports); not stored, told to the user.
    std::int32_t lines_already_imported = 0;
    bool operator==(const BankImport&) const = default;
};
TB_JSON_RECORD(BankImport)
using CaBankImport = BankImport;

// One line of a statement. The amount is a magnitude; the direction says
// whether money left the account (debit) or came in (credit).
struct BankStatementLine {
    std::string id;
    std::string import_id;
    std::string bank_account_id;
    std::string line_date;  // as the statement writes it
    std::string description;
    std::optional<std::string> reference;
    std::int64_t amount_cents = 0;
    TransactionDirection direction = TransactionDirection::credit;
    std::optional<std::int64_t> balance_after_cents;  // none: an import keeps no running balance
    std::string match_status = "unmatched";  // "matched", "excluded"
    std::optional<std::string> matched_transaction_id;
    std::int32_t match_confidence = 0;
    std::optional<std::string> match_reason;
};

struct MatchSuggestion {
    std::string statement_line_id;
    std::string transaction_id;
    std::int32_t confidence = 0;  // 70, 80 or 100
    std::string reason;
    bool operator==(const MatchSuggestion&) const = default;
};
TB_JSON_RECORD(MatchSuggestion)
using CaMatchSuggestion = MatchSuggestion;

struct AutoReconcileResult {
    std::string import_id;
    std::uint64_t suggestions = 0;
    std::int32_t applied = 0;
    bool operator==(const AutoReconcileResult&) const = default;
};
TB_JSON_RECORD(AutoReconcileResult)

// A difference between the two sides at the period's end: a ledger row the
// bank has not shown yet, or a statement line the ledger does not hold.
struct OutstandingItem {
    // "not_on_statement", "not_in_ledger", or "not_matched": a line and a
    // ledger row recording one movement that no match has tied yet.
    std::string kind;
    std::string id;    // the transaction's or the statement line's
    std::string date;  // "%Y-%m-%d"
    std::string description;
    std::int64_t amount_cents = 0;
    TransactionDirection direction = TransactionDirection::credit;
    // A statement line's import, so the page can match it by hand.
    std::optional<std::string> import_id;
    // For "not_matched": the ledger row of the same money that the line was
    // not yet matched to.
    std::optional<std::string> transaction_id;
    bool operator==(const OutstandingItem&) const = default;
};
TB_JSON_RECORD(OutstandingItem)

struct Reconciliation {
    std::string id;
    std::string bank_account_id;
    std::string period_start;  // "%Y-%m-%d"
    std::string period_end;
    std::int64_t statement_balance_cents = 0;
    std::int64_t ledger_balance_cents = 0;
    // The adjusted bank balance (the statement plus the lodgements and less
    // the cheques the bank has not shown yet) less the ledger: what must be
    // nothing before the reconciliation completes.
    std::int64_t difference_cents = 0;
    std::string status = "draft";
    std::string outstanding_items_json = "[]";
    std::optional<std::string> completed_at;
    std::optional<std::string> completed_by_profile_id;
    std::optional<std::string> notes;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    // Worked out from the row when it is read, never stored.
    std::int64_t adjusted_balance_cents = 0;
    bool overdrawn = false;  // the statement or the ledger below zero
    bool operator==(const Reconciliation&) const = default;
};
TB_JSON_RECORD(Reconciliation)
using CaReconciliation = Reconciliation;

}  // namespace tb::client_account

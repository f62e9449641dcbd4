/*
 * Derives a reconciliation's figures from its balances and outstanding items, and converts the
 * item list to and from stored pieces. The full path parses the row's items, totals them by
 * direction and settles the row; callers that already hold totals or a settled difference enter
 * further along.
 */
#include "modules/client_account/engine/reconciliation.hpp"

#include "base/euro_text.hpp"

namespace tb::client_account {

OutstandingTotals outstanding_totals(const std::vector<OutstandingItem>& items) {
    OutstandingTotals t;
    for (const auto& i : items) {
        if (i.kind != "not_on_statement") continue;  // a bank line the ledger lacks is a difference to put right
        std::int64_t& sum = i.direction == TransactionDirection::debit ? t.unpresented_cents : t.lodgements_cents;
        sum = money::add_cents(sum, i.amount_cents);
    }
    return t;
}

std::vector<OutstandingItem> outstanding_items_of(const Reconciliation& r) {
    auto items = json::from_text<std::vector<OutstandingItem>>(r.outstanding_items_json);
    return items.ok() ? std::move(items).value() : std::vector<OutstandingItem>{};
}

// Statement 100000, lodgements 20000 and unpresented 5000 give an adjusted 115000; against a
// ledger of 114000 the difference is 1000, positive when the bank side is higher.
void settle_reconciliation_figures(Reconciliation& r, const OutstandingTotals& t) {
    r.adjusted_balance_cents =
        money::less_cents(money::add_cents(r.statement_balance_cents, t.lodgements_cents), t.unpresented_cents);
    r.difference_cents = money::less_cents(r.adjusted_balance_cents, r.ledger_balance_cents);
    // The Regulations allow a client bank account no debit balance, on the
    // bank's books or the firm's.
    r.overdrawn = r.statement_balance_cents < 0 || r.ledger_balance_cents < 0;
}

void settle_reconciliation_figures(Reconciliation& r) {
    settle_reconciliation_figures(r, outstanding_totals(outstanding_items_of(r)));
}

// Works the difference backwards without reading the item list, so `difference_cents` must be set
// beforehand.
void settle_from_stored_difference(Reconciliation& r) {
    r.adjusted_balance_cents = money::add_cents(r.ledger_balance_cents, r.difference_cents);
    r.overdrawn = r.statement_balance_cents < 0 || r.ledger_balance_cents < 0;
}

std::vector<std::string> outstanding_pieces(const std::vector<OutstandingItem>& items, std::size_t piece_bytes) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const auto& item : items) {
        piece += piece.empty() ? "[" : ",";
        piece += json::to_text(item);
        // The size is tested after a whole item is added, so an item is never split and a piece
        // may run past `piece_bytes`.
        if (piece.size() >= piece_bytes) {
            pieces.push_back(std::move(piece) + "]");
            // A moved-from string has no guaranteed content, and the next item's opening bracket
            // depends on `piece` being empty.
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece) + "]");
    return pieces;
}

std::string joined_pieces(const std::vector<std::string>& pieces) {
    if (pieces.empty()) return "[]";
    std::size_t size = 0;
    for (const auto& p : pieces) size += p.size();
    std::string out;
    // Enough for the result: "[1,2]" and "[3]" total 8 bytes and join to the 7 of "[1,2,3]".
    out.reserve(size);
    for (const auto& p : pieces) {
        // Each piece is "[...]": its items go on after the last's, past a comma.
        out += out.empty() ? "[" : ",";
        out.append(p, 1, p.size() - 2);
    }
    return out + "]";
}

}  // namespace tb::client_account

#include "modules/client_account/engine/reconciliation.hpp"

namespace tb::client_account {

OutstandingTotals outstanding_totals(const std::vector<OutstandingItem>& items) {
    OutstandingTotals t;
    for (const auto& i : items) {
        if (i.kind != "not_on_statement") continue;  // a bank line the ledger lacks is a difference to put right
        (i.direction == TransactionDirection::debit ? t.unpresented_cents : t.lodgements_cents) += i.amount_cents;
    }
    return t;
}

std::vector<OutstandingItem> outstanding_items_of(const Reconciliation& r) {
    auto items = json::from_text<std::vector<OutstandingItem>>(r.outstanding_items_json);
    return items.ok() ? std::move(items).value() : std::vector<OutstandingItem>{};
}

void settle_reconciliation_figures(Reconciliation& r) {
    const OutstandingTotals t = outstanding_totals(outstanding_items_of(r));
    r.adjusted_balance_cents = r.statement_balance_cents + t.lodgements_cents - t.unpresented_cents;
    r.difference_cents = r.adjusted_balance_cents - r.ledger_balance_cents;
    // The Regulations allow a client bank account no debit balance, on the
    // bank's books or the firm's.
    r.overdrawn = r.statement_balance_cents < 0 || r.ledger_balance_cents < 0;
}

}  // namespace tb::client_account

#pragma once
// The figures of a bank reconciliation: the statement balance brought to the
// ledger by what the bank has not shown yet. Pure.
#include <cstdint>
#include <vector>

#include "modules/client_account/records/statements.hpp"

namespace tb::client_account {

// Lodgements the ledger holds and the statement does not yet show, and the
// cheques drawn but not yet presented: each counts once, in its direction.
struct OutstandingTotals {
    std::int64_t lodgements_cents = 0;
    std::int64_t unpresented_cents = 0;
};
OutstandingTotals outstanding_totals(const std::vector<OutstandingItem>& items);

// The stored items, none when the text does not read.
std::vector<OutstandingItem> outstanding_items_of(const Reconciliation& r);

// Sets the adjusted balance (statement plus outstanding lodgements less
// unpresented cheques), the difference (adjusted less ledger) and whether the
// client bank account is below zero, from the row's balances and its items.
void settle_reconciliation_figures(Reconciliation& r);

}  // namespace tb::client_account

#pragma once
// The figures of a bank reconciliation: the statement balance brought to the
// ledger by what the bank has not shown yet, and the outstanding list as it
// is stored. Pure.
#include <cstddef>
#include <cstdint>
#include <string>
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
// The same from the totals of items already at hand.
void settle_reconciliation_figures(Reconciliation& r, const OutstandingTotals& totals);
// The same for a row whose difference was stored settled (every row whose
// list is kept in pieces): the adjusted balance is the ledger's plus it.
void settle_from_stored_difference(Reconciliation& r);

// How much of the list one piece holds, at least (the last may hold less):
// a piece is written in one short write.
inline constexpr std::size_t kOutstandingPieceBytes = 64 * 1024;
// The items as JSON arrays of whole items, in order, each of at least
// `piece_bytes` of text but the last; none for no items.
std::vector<std::string> outstanding_pieces(const std::vector<OutstandingItem>& items,
                                            std::size_t piece_bytes = kOutstandingPieceBytes);
// The pieces joined into the one JSON array they were cut from ("[]" for none).
std::string joined_pieces(const std::vector<std::string>& pieces);

}  // namespace tb::client_account

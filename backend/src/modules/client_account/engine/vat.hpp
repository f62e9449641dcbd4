#pragma once
// The VAT contained in a fee: the amount entered is always the gross.
#include <cstdint>

#include "modules/client_account/records/ledger.hpp"

namespace tb::client_account {

struct VatSplit {
    std::int64_t vat_cents = 0;
    std::int64_t net_cents = 0;
};

// A professional fee or a fee draw of at least one cent at a rate above 0
// carries VAT: net = gross / (1 + rate / 100) to the nearest cent (halves
// away from zero), VAT the rest. Anything else carries none.
VatSplit split_vat(TransactionType type, TransactionCategory category, std::int64_t amount_cents, double rate_pct);

// Replaces whatever VAT and net the record carried.
void apply_vat(Transaction& tx, double rate_pct);

}  // namespace tb::client_account

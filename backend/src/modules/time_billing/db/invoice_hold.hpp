#pragma once
// A time entry or disbursement billed on a live invoice that is not void is
// held by it: a save keeps its billed mark and invoice (a page that loaded the
// row before it was invoiced cannot release it), and it is not deleted. Only
// deleting or voiding the invoice lets it go.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::billing {

enum class BilledRow { time_entry, disbursement };

struct InvoiceHold {
    std::string invoice_id;
    std::string invoice_number;
};

Result<std::optional<InvoiceHold>> invoice_holding(db::Connection& c, BilledRow kind, const std::string& row_id);

// "Validation error: <What> is billed on invoice <number>; void or delete the invoice first".
Result<void> refuse_if_held(db::Connection& c, BilledRow kind, const std::string& row_id);

}  // namespace tb::billing

#pragma once
// The settings row 'default' of trb_settings.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/settings.hpp"

namespace tb::billing {

// The record a fresh installation starts from: the column defaults, the
// rules "{}" (the built-in list), stamped now.
TrbSettings default_trb_settings();

// Without the row: "Database error: Query returned no rows".
Result<TrbSettings> load_billing_settings(db::Connection& c);

// Stores fields 1 to 16 and `updated_at` now (the record's own time is not
// kept), then answers the row as read back. The invoice counter never goes
// back: a number below the one already reached keeps the stored one, so a
// page loaded before an invoice was numbered cannot hand its number out again.
// Validation errors: a VAT rate outside 0 to 100, a next invoice number below
// 1, negative payment terms, rate or threshold.
Result<TrbSettings> write_trb_settings(db::Connection& c, const TrbSettings& settings);

// Numbering an invoice moves the counter alone, never lower than it stands,
// and stamps `updated_at`. The other fields are left as stored, so a value
// the settings save would refuse (a row from an older build, an import)
// never blocks billing, and a save made meanwhile is not put back.
Result<void> advance_invoice_sequence(db::Connection& c, std::int32_t next);

}  // namespace tb::billing

#pragma once
// The narrative printed on an invoice, in its three styles, and the VAT on
// an invoice's taxable amount.
#include <cstdint>
#include <string>
#include <vector>

#include "modules/time_billing/records/arrangement.hpp"
#include "modules/time_billing/records/time_entry.hpp"

namespace tb::billing {

// detailed: one line per entry, in the given order, its date as stored,
//   "2026-02-03 — Drafting contract (1.50 hrs @ EUR 250.00)";
// summarised: one line per category, by the stored category's bytes, as
// stored: "general: 2.5 hours — EUR 625.00";
// hours round to the nearest, an exact half to the even digit (15 minutes
// are 0.2 hours, 45 minutes 0.8);
// block: "Professional services rendered in connection with the above
//   matter — block fee EUR 100.00" (without the fee when the sum is not
//   positive). Each style has its own sentence for no entries.
std::string render_invoice_narrative(NarrativeMode mode, const std::vector<TimeEntry>& entries);

// taxable x rate / 100, to the nearest cent with halves away from zero,
// held to the 64-bit range: 1234 at 23.0 is 284, 50 at 13.5 is 7, -50 is -7.
std::int64_t vat_cents_for(std::int64_t taxable_cents, double rate_percent);

}  // namespace tb::billing

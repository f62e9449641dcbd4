#pragma once
// The firm's reports over a period, for the matters in scope. Periods are
// "%Y-%m-%d" texts, both bounds inclusive; an empty or inverted period gives
// no rows. Reads only.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/records/report.hpp"

namespace tb::billing {

// Per fee earner, by name: live entries dated in the period.
Result<TimeReport> trb_time_report_rows(db::Connection& c, const std::string& from, const std::string& to,
                                        const MatterScope& scope);
// Per matter, by title: live issued and paid invoices issued in the period.
Result<BillingReport> trb_billing_report_rows(db::Connection& c, const std::string& from,
                                              const std::string& to, const MatterScope& scope);
// The billing report's matters: net fees billed, the time they billed at
// the staff's cost rates, and the margin between them.
Result<ProfitabilityReport> trb_profitability_report(db::Connection& c, const std::string& from,
                                                     const std::string& to, const MatterScope& scope);

}  // namespace tb::billing

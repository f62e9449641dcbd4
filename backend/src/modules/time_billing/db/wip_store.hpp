#pragma once
// Work in progress and the firm's billing figures, read from the rows:
// unbilled billable live time plus unbilled live disbursements, flagged
// against the settings' threshold everywhere; and a matter's billing
// document. Reads only.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "modules/time_billing/records/settings.hpp"

namespace tb::billing {

// The figures of one matter (title, reference and client left empty);
// `billed_ytd_cents` is the gross of its live issued and paid invoices
// issued in the current year.
Result<WipSummary> matter_wip_totals(db::Connection& c, const std::string& matter_id, const TrbSettings& settings);
// The same, with the matter's title, reference and client filled in.
Result<WipSummary> matter_wip(db::Connection& c, const std::string& matter_id, const TrbSettings& settings);
// Every live matter in scope with unbilled time or disbursements, by title.
Result<std::vector<WipSummary>> list_matter_wip(db::Connection& c, const TrbSettings& settings,
                                                const MatterScope& scope);
// Over the matters in scope.
Result<TrbDashboardStats> trb_dashboard_stats(db::Connection& c, const TrbSettings& settings,
                                              const MatterScope& scope);
// The matter's billing document ("Not found: Matter not found: <id>").
Result<TrbMatterDetail> load_matter_billing_context(db::Connection& c, const std::string& matter_id);

}  // namespace tb::billing

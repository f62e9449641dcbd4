#pragma once
// The leasehold file's pure calculations: the unexpired lease term, the
// apportionment of the outgoings at completion and the risk flags. None reads
// a table or keeps state.
#include <chrono>
#include <string>
#include <vector>

#include "modules/leasehold_mud/records/records.hpp"

namespace tb::leasehold {

// The review with `unexpired_term` worked out from `lease_date` and
// `term_years` as of `today`; unchanged when either does not read or the term
// is not a positive number of years.
LeaseReview calculate_lease_term(LeaseReview review, std::chrono::sys_days today);

// What is left from `today` to `expiry`, counted by the calendar: "977
// years", "1 years 1 months" (whole years, then whole months), or, under a
// year, "less than 70 years (N days remaining)" (0 once expired).
std::string remaining_term_phrase(std::chrono::year_month_day today, std::chrono::year_month_day expiry);

// The state with `lines` and `net_adjustment` worked out from the dates and
// the three annual amounts; every other field as sent.
ApportionmentState calculate_apportionment(ApportionmentState state);

// One outgoing's line: each party's share of `amount` by its days of the
// `total_days`, rounded to the cent (no share at all when `total_days` is 0).
ApportionmentLine lmud_apportionment_line(std::string key, std::string label, double amount, std::int32_t total_days,
                                          std::int32_t vendor_days, std::int32_t purchaser_days);

// Whether an unexpired-term phrase says fewer than 70 whole years are left.
bool is_short_lease(std::string_view unexpired_term);

// The flags the document's facts raise, in rule order, each unmitigated and
// without notes.
std::vector<RiskFlag> derive_risk_flags(const LmudMatterDetail& detail);

// `fresh` with the user's `mitigated` mark and `notes` taken over from the
// first flag of `previous` with the same key.
std::vector<RiskFlag> keep_risk_marks(std::vector<RiskFlag> fresh, const std::vector<RiskFlag>& previous);

}  // namespace tb::leasehold

#pragma once
// The stamp duty engine, shared by the stamp duty tool and the contract
// tool's estimate: taxable base, bands by property class, reliefs, warnings
// and notes, the filing and payment deadline (execution date + 44 days) and
// the rules version. It never fails; amounts are unrounded euros.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"
#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

// What a result's base is when it is the consideration itself.
inline constexpr std::string_view kConsiderationBase = "Consideration";

// Today's date in UTC (the only outside value the engine reads).
std::chrono::year_month_day utc_today();

// The execution date decides the reliefs that end on a date; without one
// (or with one that is no calendar date) the deed counts as executed
// `today`, which callers other than tests leave to the clock.
CalculationResult calculate_stamp_duty(const CalculationInput& input, const std::optional<std::string>& execution_date,
                                       std::chrono::year_month_day today = utc_today());

// Why the input cannot be charged on its execution date (today's without
// one): the rates it needs are held only from a later day. None when they
// are held. The engine's result for such a date carries no figures and this
// text as a red warning; the commands refuse it in these words.
std::optional<std::string> rates_refusal(const CalculationInput& input, const std::optional<std::string>& execution_date,
                                         std::chrono::year_month_day today = utc_today());

// One result per input, in input order, all at the same execution date.
std::vector<CalculationResult> calculate_scenarios(const std::vector<CalculationInput>& inputs,
                                                   const std::optional<std::string>& execution_date);

// Replaces every scenario's result by the engine's answer for its input at
// the document's execution date (none where its rates are not held); nothing
// else changes.
void recalculate_scenarios(StampDutyDetail& d);

// The date 44 days after a "%Y-%m-%d" date, in the same form; none when the
// text is no such date.
std::optional<std::string> filing_deadline_for(const std::optional<std::string>& execution_date);

}  // namespace tb::stamp_duty

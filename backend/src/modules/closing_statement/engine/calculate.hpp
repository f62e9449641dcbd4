#pragma once
// The closing statement's calculation: each outgoing split between vendor and
// purchaser at completion (the vendor bears every day up to the day before
// completion), interest on each mortgage's figure up to completion, and the
// statement built from them, line by line, down to the balance due. Pure
// computation on a document in memory; nothing here reads or writes the
// database, and nothing fails.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "modules/closing_statement/records/answers.hpp"
#include "modules/closing_statement/records/detail.hpp"

namespace tb::closing {

std::optional<ApportionmentCalculation> apportion_outgoing(const ApportionmentLine& line,
                                                           const std::optional<std::string>& completion_date);
std::optional<MortgageCalculation> mortgage_redemption_interest(const MortgageRedemption& mortgage,
                                                                const std::optional<std::string>& completion_date);
// The amounts the statement carries for the price, the deposit, the duty, the
// legal fee and one disbursement: each taken to the cent once, as the line,
// the totals and the balance print it. The checklist and warnings judge these,
// so a figure under half a cent, which the statement carries as nothing, is
// not taken as present.
double carried_price(const CsDetail& d);
double carried_deposit(const CsDetail& d);
double carried_stamp_duty(const CsDetail& d);
double carried_legal_fee(const CsDetail& d);
double carried_disbursement(const DisbursementLine& x);

// The statement of a document whose line and mortgage calculations are current.
StatementSnapshot build_statement_lines(const CsDetail& d);

// Replaces every line's and mortgage's calculation and the statement, and
// stamps `updated_at` now; answers the document with its warnings as of `today`.
CsCalculationResult cs_calculate(CsDetail d, std::chrono::sys_days today);

// Quick mode: appends a line for every default-set outgoing no line carries
// (enabled or not), with the current year of `today` as its period. Full
// mode: nothing. Existing lines are never changed or reordered.
void ensure_default_apportionment_items(CsDetail& d, std::chrono::sys_days today);

// Each scenario's statement for a copy of the document whose completion date
// (its own and every line's) is the scenario's; the document itself is not
// recalculated, its current balance being the baseline.
WhatIfResult cs_what_if(const CsDetail& d, std::vector<WhatIfScenario> scenarios, std::chrono::sys_days today);

}  // namespace tb::closing

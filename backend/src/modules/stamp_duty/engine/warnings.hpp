#pragma once
// The standard warnings every result carries, in their fixed order, before
// the relief notes: the disclaimer always, then the high-value, bulk-purchase,
// mixed-use, gift and large-duty rules. Pure.
#include <chrono>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

// The warning every result starts with.
CalculationWarning disclaimer_warning();

// `deed_day` decides the scale the high-value and apartment block warnings
// speak of: a scale without a top rate has neither.
std::vector<CalculationWarning> calculation_warnings(const CalculationInput& input, double taxable_base,
                                                     double total_duty, std::chrono::year_month_day deed_day);

}  // namespace tb::stamp_duty

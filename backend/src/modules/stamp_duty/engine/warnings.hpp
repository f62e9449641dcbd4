#pragma once
// The standard warnings every result carries, in their fixed order, before
// the relief notes: the disclaimer always, then the high-value, bulk-purchase,
// mixed-use, gift and large-duty rules. Pure.
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

std::vector<CalculationWarning> calculation_warnings(const CalculationInput& input, double taxable_base,
                                                     double total_duty);

}  // namespace tb::stamp_duty

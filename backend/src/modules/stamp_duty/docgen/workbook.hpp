#pragma once
// "Calculation_Breakdown.xlsx": a summary sheet of every calculated scenario
// and a sheet of their bands, amounts and rates as plain numbers.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/stamp_duty/engine/export_data.hpp"
#include "modules/stamp_duty/records/detail.hpp"

namespace tb::stamp_duty {

Result<std::string> calculation_breakdown_xlsx(const StampDutyDetail& d, const std::vector<NamedResult>& scenarios);

}  // namespace tb::stamp_duty

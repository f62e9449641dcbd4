#pragma once
// The findings a defect register's detection reads from the searches that a
// matter's searches tool publishes: its findings, then its searches whose
// status is exactly "issues_found".
#include <vector>

#include "services/defect_register/detection.hpp"
#include "services/published/context.hpp"

namespace tb::defect_register {

std::vector<Finding> collect_findings(const published::SearchFacts& searches);

}  // namespace tb::defect_register

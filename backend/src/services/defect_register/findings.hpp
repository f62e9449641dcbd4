#pragma once
// The findings a defect register's detection reads from the searches that a
// matter's searches tool publishes: its findings, then its searches whose
// status is exactly "issues_found".
#include <vector>

#include "services/defect_register/detection.hpp"
#include "services/defect_register/records.hpp"
#include "services/published/context.hpp"

namespace tb::defect_register {

std::vector<Finding> collect_findings(const published::SearchFacts& searches);

// The searches tool's findings as a context candidate carries them: every
// one in its order (resolved, waived and green ones too), its id, search
// key, title and text copied, its risk and status as their lower-case names.
std::vector<ImportedFinding> convert_sdd_findings(const std::vector<published::SearchFinding>& findings);

}  // namespace tb::defect_register

#pragma once
// The tool's pure rules: the work-in-progress counts, the document
// suggestions, the resolution library's suggestions for a defect, a
// scenario's outcome and a detection run over search findings. No SQL.
#include <string>
#include <vector>

#include "modules/title_defects_resolver/records/records.hpp"
#include "services/defect_register/detection.hpp"
#include "services/published/context.hpp"

namespace tb::title {

WipSummary compute_wip(const std::vector<InvestigationItem>& items, const std::vector<TitleDefect>& defects,
                       std::int32_t draft_count, std::int32_t pushed_count);

// Suggested templates for the defects, highest priority first; only keys
// the library holds (first template of the key in list order).
std::vector<DocumentSuggestion> suggest_templates(const std::vector<TdrTemplate>& templates,
                                                  const std::vector<TitleDefect>& defects);

using Finding = defect_register::Finding;
// Findings the searches tool publishes (its findings, then its searches with
// status "issues_found").
std::vector<Finding> collect_findings(const published::SearchFacts& searches);

// New defects (source auto_detect) and the items moved to issue_found; the
// items are changed in place. Warnings name unmapped findings.
DetectionResult detect_defects(const std::string& matter_id, const std::vector<Finding>& findings,
                               const std::vector<TitleDefect>& existing, std::vector<InvestigationItem>& items);

}  // namespace tb::title

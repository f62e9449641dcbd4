#pragma once
// What the solicitor should look at before relying on a statement (the
// warnings), and whether it is ready to export (the checklist evaluation).
// Both are pure: they read the document as given and change nothing.
#include <chrono>
#include <vector>

#include "modules/closing_statement/records/answers.hpp"

namespace tb::closing {

std::vector<CsWarning> cs_warnings(const CsDetail& d, std::chrono::sys_days today);
ChecklistEvaluation cs_checklist(const CsDetail& d);
// The six standard items, every one pending.
std::vector<ChecklistItem> default_cs_checklist();

}  // namespace tb::closing

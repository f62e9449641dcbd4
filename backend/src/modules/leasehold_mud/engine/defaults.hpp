#pragma once
// The sections a new leasehold file starts with: the closing checklist (from
// the settings, else built in), the compliance steps, the standard queries
// and the execution steps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/leasehold_mud/records/records.hpp"

namespace tb::leasehold {

// One record of a kind as a new file holds it: not yet started, no notes,
// dates or references.
ChecklistItem new_lmud_checklist_item(std::string key, std::string section, std::string label,
                                      std::int32_t sort_order);
ComplianceStep new_lmud_compliance_step(std::string key, std::string label);
QueryEntry new_lmud_query(std::string id, std::string category, std::string text);

std::vector<ChecklistItem> lmud_default_checklist();
std::vector<ComplianceStep> lmud_default_compliance_steps();
std::vector<QueryEntry> lmud_default_queries();
std::vector<ExecutionChecklistItem> lmud_default_execution_checklist();

// The settings' checklist text when it reads as a list of items (an empty
// one included), else the built-in list.
std::vector<ChecklistItem> checklist_from_settings(std::string_view default_closing_checklist_json);

LmudStoredPayload build_lmud_default_payload(std::string_view default_closing_checklist_json);

}  // namespace tb::leasehold

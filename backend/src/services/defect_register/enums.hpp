#pragma once
// The closed value sets of a defect register. Each value has one lower-case
// text, used alike in JSON and in the register's columns. JSON arguments are
// read strictly (an unknown text is refused); stored texts are read
// leniently (json/stored_enum.hpp): anything but an exact text gives the set's
// fallback.
#include "json/json.hpp"

namespace tb::defect_register {

enum class DefectRiskLevel { low, medium, high, critical };
TB_JSON_ENUM(DefectRiskLevel)
enum class DefectStatus { open, investigating, proposed_resolution, resolved, waived, escalated };
TB_JSON_ENUM(DefectStatus)
enum class DefectSource { manual, auto_detect, sdd_finding, rot_checklist, context_import };
TB_JSON_ENUM(DefectSource)
enum class ResolutionType { requisition, special_condition, undertaking, indemnity, insurance, retention, abatement };
TB_JSON_ENUM(ResolutionType)
enum class InvestigationItemStatus { pending, in_progress, clear, issue_found, not_applicable };
TB_JSON_ENUM(InvestigationItemStatus)
enum class InvestigationStatus { not_started, in_progress, awaiting_documents, under_review, resolved, escalated };
TB_JSON_ENUM(InvestigationStatus)
// How much of the checklist a matter works: the quick rows, or every row.
enum class Mode { quick, full };
TB_JSON_ENUM(Mode)
enum class TemplateCategory { investigation, resolution, client_advice, internal };
TB_JSON_ENUM(TemplateCategory)

// Resolved and waived are the closed states; every other status is open.
inline bool is_open(DefectStatus s) { return s != DefectStatus::resolved && s != DefectStatus::waived; }

}  // namespace tb::defect_register

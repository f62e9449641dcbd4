#pragma once
// The closed value sets of the farm tool. Each value has one lower-case
// text, used alike in JSON and in the `aft_` columns; JSON arguments are read
// strictly, stored texts leniently (services/defect_register/stored_enum.hpp).
#include "json/json.hpp"

namespace tb::farm {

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
enum class AftMode { quick, full };
TB_JSON_ENUM(AftMode)
enum class TemplateCategory { investigation, resolution, client_advice, internal };
TB_JSON_ENUM(TemplateCategory)

}  // namespace tb::farm

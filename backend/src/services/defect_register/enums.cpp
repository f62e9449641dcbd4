/*
 * Ties each closed value set of the register to the texts it is written as in JSON and in the
 * columns, one macro line for each enum.
 */
#include "services/defect_register/enums.hpp"

#include "json/describe.hpp"

namespace tb::defect_register {

// The texts stand in the order enums.hpp declares the enumerators, here high third in both; a new
// value goes at the same place in each list.
TB_JSON_ENUM_IMPL(DefectRiskLevel, "low", "medium", "high", "critical")
TB_JSON_ENUM_IMPL(DefectStatus, "open", "investigating", "proposed_resolution", "resolved", "waived", "escalated")
TB_JSON_ENUM_IMPL(DefectSource, "manual", "auto_detect", "sdd_finding", "rot_checklist", "context_import")
TB_JSON_ENUM_IMPL(ResolutionType, "requisition", "special_condition", "undertaking", "indemnity", "insurance",
                  "retention", "abatement")
TB_JSON_ENUM_IMPL(InvestigationItemStatus, "pending", "in_progress", "clear", "issue_found", "not_applicable")
TB_JSON_ENUM_IMPL(InvestigationStatus, "not_started", "in_progress", "awaiting_documents", "under_review", "resolved",
                  "escalated")
TB_JSON_ENUM_IMPL(Mode, "quick", "full")

TB_JSON_ENUM_IMPL(TemplateCategory, "investigation", "resolution", "client_advice", "internal")

}  // namespace tb::defect_register

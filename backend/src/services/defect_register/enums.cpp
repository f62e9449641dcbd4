#include "services/defect_register/enums.hpp"

#include "json/describe.hpp"

namespace tb::defect_register {

TB_JSON_ENUM_IMPL(DefectRiskLevel, "low", "medium", "high", "critical")
TB_JSON_ENUM_IMPL(DefectStatus, "open", "investigating", "proposed_resolution", "resolved", "waived", "escalated")
TB_JSON_ENUM_IMPL(DefectSource, "manual", "auto_detect", "sdd_finding", "rot_checklist", "context_import")
TB_JSON_ENUM_IMPL(ResolutionType, "requisition", "special_condition", "undertaking", "indemnity", "insurance",
                  "retention", "abatement")
TB_JSON_ENUM_IMPL(InvestigationItemStatus, "pending", "in_progress", "clear", "issue_found", "not_applicable")
TB_JSON_ENUM_IMPL(InvestigationStatus, "not_started", "in_progress", "awaiting_documents", "under_review", "resolved",
                  "escalated")
TB_JSON_ENUM_IMPL(Mode, "quick", "full")

std::string_view investigation_status_label(InvestigationStatus s) {
    switch (s) {
        case InvestigationStatus::not_started: return "Not started";
        case InvestigationStatus::in_progress: return "In progress";
        case InvestigationStatus::awaiting_documents: return "Awaiting documents";
        case InvestigationStatus::under_review: return "Under review";
        case InvestigationStatus::resolved: return "Resolved";
        case InvestigationStatus::escalated: return "Escalated";
    }
    return "Not started";
}

std::string_view risk_level_label(DefectRiskLevel r) {
    switch (r) {
        case DefectRiskLevel::low: return "Low";
        case DefectRiskLevel::medium: return "Medium";
        case DefectRiskLevel::high: return "High";
        case DefectRiskLevel::critical: return "Critical";
    }
    return "Low";
}

std::string_view defect_status_label(DefectStatus s) {
    switch (s) {
        case DefectStatus::open: return "Open";
        case DefectStatus::investigating: return "Investigating";
        case DefectStatus::proposed_resolution: return "Resolution proposed";
        case DefectStatus::resolved: return "Resolved";
        case DefectStatus::waived: return "Waived";
        case DefectStatus::escalated: return "Escalated";
    }
    return "Open";
}
TB_JSON_ENUM_IMPL(TemplateCategory, "investigation", "resolution", "client_advice", "internal")

}  // namespace tb::defect_register

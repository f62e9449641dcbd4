#pragma once
// The closed value sets of the title defects resolver. Each value has one
// lower-case text, used alike in JSON and in the `tdr_` columns. JSON
// arguments are read strictly (an unknown text is refused); stored texts are
// read leniently: anything but an exact text gives the set's fallback.
#include <string_view>

#include "json/json.hpp"

namespace tb::title {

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
enum class TdrMode { quick, full };
TB_JSON_ENUM(TdrMode)
enum class TemplateCategory { investigation, resolution, client_advice, internal };
TB_JSON_ENUM(TemplateCategory)

// The lenient stored-text reader: the value whose text equals `text` byte for
// byte, else `fallback`.
template <json::Enum E>
E stored_enum(std::string_view text, E fallback) {
    const auto& m = json::enum_meta<E>();
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == text) return static_cast<E>(i);
    return fallback;
}

// Resolved and waived are the closed states; every other status is open.
inline bool is_open(DefectStatus s) { return s != DefectStatus::resolved && s != DefectStatus::waived; }

}  // namespace tb::title

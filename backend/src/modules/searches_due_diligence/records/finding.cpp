/*
 * Ties the risk and finding-status scales to their JSON texts and to separate printed labels, and
 * describes the finding record that uses both. The JSON texts are lower case and are what gets
 * exchanged, while the label functions serve display only, so the wording of a label can change
 * without touching the data.
 */
#include "modules/searches_due_diligence/records/finding.hpp"

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_ENUM_IMPL(RiskLevel, "green", "amber", "red")
TB_JSON_ENUM_IMPL(FindingStatus, "open", "resolved", "waived")

TB_JSON_RECORD_IMPL(Finding, ::tb::json::RecordOptions(), TB_F(id), TB_F(search_key), TB_F(title),
                    TB_F(description), TB_F(risk), TB_F(status), TB_F(notes), TB_F(common_issue_id),
                    TB_F(created_at))

const char* risk_label(RiskLevel r) {
    switch (r) {
        case RiskLevel::green: return "Green";
        case RiskLevel::amber: return "Amber";
        case RiskLevel::red: return "Red";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. The
    // switch has no default, which lets a compiler warn when a new level lacks a label.
    return "";
}

const char* finding_status_label(FindingStatus s) {
    switch (s) {
        case FindingStatus::open: return "Open";
        case FindingStatus::resolved: return "Resolved";
        case FindingStatus::waived: return "Waived";
    }
    return "";
}

}  // namespace tb::sdd

/*
 * Converts the diary's code sets between enum values and stored texts, lays out the JSON fields of
 * a deadline and its tool links, and starts new deadlines. Writing a code goes through the same
 * names as the JSON, while reading a column back uses hand-written matches that cannot fail. A
 * text added to one of those sets therefore has to be added in both places.
 */
#include "modules/deadline_diary/records/deadline.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::diary {

// The texts are matched to the enumerators by position, so their order must follow the enum
// declarations. The name need not agree: SourceType::automatic is written as "auto".
TB_JSON_ENUM_IMPL(DeadlinePriority, "low", "normal", "high", "critical")
TB_JSON_ENUM_IMPL(DeadlineStatus, "pending", "completed", "postponed")
TB_JSON_ENUM_IMPL(SourceType, "manual", "auto", "suggested")
TB_JSON_ENUM_IMPL(RiskLevel, "low", "medium", "high", "critical")
TB_JSON_ENUM_IMPL(DdMatterStatus, "draft", "active", "monitoring", "complete", "archived")

TB_JSON_RECORD_IMPL(ToolLink, ::tb::json::RecordOptions(), TB_F(tool_id), TB_F(label), TB_F(path))

TB_JSON_RECORD_IMPL(Deadline, ::tb::json::RecordOptions().length_counts_given(), TB_F(id), TB_F(matter_id),
                    TB_F(title), TB_F(description), TB_F(due_date), TB_F(due_time), TB_F(category),
                    TB_F(priority), TB_F(status), TB_F(assigned_profile_id), TB_F(source_type),
                    TB_F(source_tool), TB_F(source_ref), TB_F(source_key), TB_F(recurrence_rule_json),
                    TB_F(recurrence_parent_id), TB_F(tool_links_json).with_default(), TB_F(risk_level),
                    TB_F(is_critical_path), TB_F(completed_at), TB_F(completed_by_profile_id), TB_F(postponed_to),
                    TB_F(postpone_reason), TB_F(postponed_at), TB_F(visibility), TB_F(sort_order),
                    TB_F(created_at), TB_F(updated_at))

std::string_view text_of(DeadlinePriority p) { return json::enum_name(p); }
std::string_view text_of(DeadlineStatus s) { return json::enum_name(s); }
std::string_view text_of(SourceType s) { return json::enum_name(s); }
std::string_view text_of(RiskLevel r) { return json::enum_name(r); }

// Matching is exact, letter case included: "High" reads as normal. An unknown text is therefore
// lost if the value is written back.
DeadlinePriority stored_priority(std::string_view t) {
    if (t == "low") return DeadlinePriority::low;
    if (t == "high") return DeadlinePriority::high;
    if (t == "critical") return DeadlinePriority::critical;
    return DeadlinePriority::normal;
}
DeadlineStatus stored_status(std::string_view t) {
    if (t == "completed") return DeadlineStatus::completed;
    if (t == "postponed") return DeadlineStatus::postponed;
    return DeadlineStatus::pending;
}
// Expects the stored text, not the enumerator's name: "auto" gives automatic, but "automatic"
// reads as manual.
SourceType stored_source_type(std::string_view t) {
    if (t == "auto") return SourceType::automatic;
    if (t == "suggested") return SourceType::suggested;
    return SourceType::manual;
}
// Shares three texts with priority but falls back to medium, so "normal" in this column reads as
// medium.
RiskLevel stored_risk(std::string_view t) {
    if (t == "low") return RiskLevel::low;
    if (t == "high") return RiskLevel::high;
    if (t == "critical") return RiskLevel::critical;
    return RiskLevel::medium;
}

// Title and due date start empty, and the source is manual; a caller making a synced or suggested
// deadline has to set the source fields itself.
Deadline new_diary_deadline(const std::string& matter_id) {
    Deadline d;
    d.id = db::new_uuid_v4();
    d.matter_id = matter_id;
    d.created_at = db::stored_utc(db::now_rfc3339());
    // Copied instead of reading the clock again, so a new record's two times are equal.
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::diary

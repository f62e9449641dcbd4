/*
 * Binds the two library records that cross the bridge to JSON, with default record options. A
 * member added to either struct needs its TB_F entry here before it takes part in the JSON.
 */
#include "modules/deadline_diary/records/library.hpp"

#include "json/describe.hpp"

namespace tb::diary {

// TB_F takes the member's own name, so renaming a member renames the key.
TB_JSON_RECORD_IMPL(DiaryIssue, ::tb::json::RecordOptions(), TB_F(id), TB_F(issue_key), TB_F(category), TB_F(title),
                    TB_F(description), TB_F(suggested_action), TB_F(risk_level), TB_F(is_system), TB_F(sort_order),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(DeadlineSuggestion, ::tb::json::RecordOptions(), TB_F(template_key), TB_F(title),
                    TB_F(description), TB_F(category), TB_F(priority), TB_F(default_offset_days), TB_F(source_tool),
                    TB_F(reason), TB_F(suggested_due_date))

}  // namespace tb::diary

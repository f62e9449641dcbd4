#pragma once
// The drafting tools' settings row described once for every tool that keeps
// one: each tool names the record as its own (so its errors read "struct
// WdSettings with 9 elements", "struct FlsSettings") by deriving it from
// DraftSettings and writing, in its records .cpp,
//   TB_DRAFT_SETTINGS_RECORD_IMPL(WdSettings)
// Include this only in that .cpp.
#include "json/describe.hpp"
#include "records/drafting/draft_records.hpp"

#define TB_DRAFT_SETTINGS_RECORD_IMPL(T) TB_DRAFT_SETTINGS_RECORD_IMPL_WITH(T, ::tb::json::RecordOptions())
#define TB_DRAFT_SETTINGS_RECORD_IMPL_WITH(T, OPTIONS)                                                             \
    TB_JSON_RECORD_IMPL(T, OPTIONS, TB_F(default_mode), TB_F(restrict_archive_by_profile),    \
                        TB_F(auto_attach_to_new_matters), TB_F(default_exports_path), TB_F(disclaimer_text),      \
                        TB_F(default_closing_checklist_json), TB_F(default_letterhead_mode), TB_F(permissions_json), \
                        TB_F(updated_at))

/*
 * Defines the JSON form of the tool's settings and of its stock replies.
 */
#include "modules/requisitions_on_title/records/library.hpp"

#include "json/describe.hpp"

namespace tb::rot {

// Both records list their id or time fields beside the editable ones; default_mode uses the texts
// given to RotMode, "quick" or "full".
TB_JSON_RECORD_IMPL(RotSettings, ::tb::json::RecordOptions(), TB_F(default_mode), TB_F(disclaimer_text),
                    TB_F(rejoinder_prefix), TB_F(chase_template), TB_F(cover_letter_template),
                    TB_F(export_folder_path), TB_F(updated_at))
TB_JSON_RECORD_IMPL(RotCommonReply, ::tb::json::RecordOptions(), TB_F(id), TB_F(item_key), TB_F(category),
                    TB_F(title), TB_F(reply_text), TB_F(is_firm_default), TB_F(sort_order), TB_F(created_at),
                    TB_F(updated_at))

}  // namespace tb::rot

/*
 * Binds the stored tool-data row and the input that writes it to JSON; data_json crosses as a
 * plain string, its content not parsed here.
 */
#include "records/settings/tool_data.hpp"

#include "json/describe.hpp"

namespace tb::settings {

TB_JSON_RECORD_IMPL(ToolDataRecord, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(tool_id),
                    TB_F(data_json), TB_F(created_at), TB_F(updated_at), TB_F(deleted_at), TB_F(sync_version))

TB_JSON_RECORD_IMPL(UpsertToolDataInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(tool_id),
                    TB_F(data_json))

}  // namespace tb::settings

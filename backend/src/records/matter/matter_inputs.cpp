/*
 * Describes the four matter command inputs to the record layer, whose JSON reading fills the
 * structs from these field lists.
 */
#include "records/matter/matter_inputs.hpp"

#include "json/describe.hpp"

namespace tb::matter {

// The array form has values without names, so the order of these entries is part of it.
TB_JSON_RECORD_IMPL(CreateMatterInput, ::tb::json::RecordOptions(), TB_F(title), TB_F(reference), TB_F(client_name),
                    TB_F(client_id), TB_F(primary_tool_id), TB_F(profile_id), TB_F(matter_type), TB_F(stage),
                    TB_F(tool_ids))

TB_JSON_RECORD_IMPL(ListMattersQuery, ::tb::json::RecordOptions(), TB_F(profile_id), TB_F(include_all_profiles),
                    TB_F(status), TB_F(stage), TB_F(search))

TB_JSON_RECORD_IMPL(AttachToolInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(tool_id))

TB_JSON_RECORD_IMPL(DetachToolInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(tool_id))

}  // namespace tb::matter
